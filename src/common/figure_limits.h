#pragma once
// The figures a shop can mean on a document, in one place: every screen and
// every rule that takes a discount, a quantity, a rate or a total checks it
// here, so a typing slip (150 %, -1, 9999999999999) is refused with a message
// naming the box instead of being saved.
#include <QString>
#include <optional>

// A quantity or a rate above this is a slip of the keyboard, not a figure.
inline constexpr double kMaxQuantity = 1e9;
inline constexpr double kMaxRate = 1e9;
// Discounts are a share of the amount.
inline constexpr double kMaxDiscountPercent = 100;

enum class FigureKind {
    DiscountPercent,  // 0 to 100
    SaleQuantity,     // above 0, up to kMaxQuantity (goods going out)
    Quantity,         // 0 up to kMaxQuantity (goods coming in, counted stock)
    FreeQuantity,     // 0 up to kMaxQuantity
    Rate,             // 0 up to kMaxRate
    Amount,           // any finite figure a column holds (kMaxAmount)
};

// The kind a sale line's quantity is checked as: above 0, or 0 where free
// goods alone make the line (the documents' "Invalid Qty !!" refuses a line
// of nothing).
FigureKind SaleQuantityKind(double qty, double free);

// Nothing when the figure is one a shop can mean; else the message to show,
// naming the box by its caption ("Qty", "Disc %").
std::optional<QString> FigureRefusal(FigureKind kind, double value, const QString& box);

// True when every figure given is finite and within what a column holds.
bool FiniteAmount(double value);

// A discount in rupees taken off an amount (a line's rate x quantity): from 0
// up to that amount, as a percentage discount is from 0 to 100 %.
std::optional<QString> DiscountAmountRefusal(double discount, double amount, const QString& box);
