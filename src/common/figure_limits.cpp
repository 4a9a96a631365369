#include "common/figure_limits.h"

#include <algorithm>
#include <cmath>

#include "common/entry_values.h"

FigureKind SaleQuantityKind(double qty, double free) {
    return qty == 0 && free >= 0 ? FigureKind::Quantity : FigureKind::SaleQuantity;
}

bool FiniteAmount(double value) { return std::isfinite(value) && std::abs(value) < kMaxAmount; }

std::optional<QString> FigureRefusal(FigureKind kind, double value, const QString& box) {
    if (!std::isfinite(value)) return box + QStringLiteral(" is not a number !!");
    switch (kind) {
    case FigureKind::DiscountPercent:
        if (value < 0 || value > kMaxDiscountPercent)
            return box + QStringLiteral(" must be from 0 to 100 % !!");
        break;
    case FigureKind::SaleQuantity:
        if (value <= 0) return box + QStringLiteral(" must be more than 0 !!");
        if (value > kMaxQuantity) return box + QStringLiteral(" is too large (above 1,00,00,00,000) !!");
        break;
    case FigureKind::Quantity:
    case FigureKind::FreeQuantity:
        if (value < 0) return box + QStringLiteral(" cannot be below 0 !!");
        if (value > kMaxQuantity) return box + QStringLiteral(" is too large (above 1,00,00,00,000) !!");
        break;
    case FigureKind::Rate:
        if (value < 0) return box + QStringLiteral(" cannot be below 0 !!");
        if (value > kMaxRate) return box + QStringLiteral(" is too large (above 1,00,00,00,000) !!");
        break;
    case FigureKind::Amount:
        if (std::abs(value) >= kMaxAmount) return box + QStringLiteral(" is too large !!");
        break;
    }
    return std::nullopt;
}

std::optional<QString> DiscountAmountRefusal(double discount, double amount, const QString& box) {
    if (!std::isfinite(discount)) return box + QStringLiteral(" is not a number !!");
    if (discount < 0) return box + QStringLiteral(" cannot be below 0 !!");
    if (discount > 0 && discount > amount)
        return box + QStringLiteral(" cannot be more than the amount (") +
               QString::number(std::max(amount, 0.0), 'f', 2) + QStringLiteral(") !!");
    return std::nullopt;
}
