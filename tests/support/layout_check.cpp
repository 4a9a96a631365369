#include "layout_check.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTableWidget>
#include <QTreeWidget>
#include <QTabBar>
#include <QTableView>
#include <QTreeView>
#include <algorithm>
#include <optional>
#include <cmath>

namespace {

QString nameOf(const QWidget* w) {
    QString n = w->objectName();
    if (n.isEmpty()) n = QString::fromLatin1(w->metaObject()->className());
    if (auto* l = qobject_cast<const QLabel*>(w)) n += QStringLiteral(" \"%1\"").arg(l->text());
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) n += QStringLiteral(" \"%1\"").arg(b->text());
    return n;
}

// Every ancestor up to the form is shown: the control is meant to be seen.
bool shownInForm(const QWidget* w, const QWidget* form) {
    for (const QWidget* p = w; p && p != form; p = p->parentWidget())
        if (p->isHidden()) return false;
    return true;
}

// The part of the form a control can be seen through (scroll areas and
// frames cut what lies outside them).
QRect visibleRect(const QWidget* w, const QWidget* form) {
    QRect r(w->mapTo(form, QPoint(0, 0)), w->size());
    for (const QWidget* p = w->parentWidget(); p && p != form; p = p->parentWidget())
        r &= QRect(p->mapTo(form, QPoint(0, 0)), p->size());
    return r;
}

// Content of a scroll area (a grid's cell editor, a scrolled panel) is meant
// to move into view.
bool insideScrollArea(const QWidget* w, const QWidget* form) {
    for (const QWidget* p = w->parentWidget(); p && p != form; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(p)) return true;
    return false;
}

int textWidth(const QWidget* w, const QString& text) {
    QString t = text;
    t.remove(QLatin1Char('&'));  // mnemonic markers take no room
    int widest = 0;
    for (const QString& line : t.split(QLatin1Char('\n'))) widest = std::max(widest, w->fontMetrics().horizontalAdvance(line));
    return widest;
}

// Where the style draws a button's caption: the frame, padding and
// indicator of the style in use come off the button's width.
int captionRoom(const QAbstractButton* b) {
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(b)) contents = QStyle::SE_CheckBoxContents;
    if (qobject_cast<const QRadioButton*>(b)) contents = QStyle::SE_RadioButtonContents;
    int room = b->style()->subElementRect(contents, &opt, b).width();
    if (!b->icon().isNull()) room -= b->iconSize().width() + 4;
    return room;
}

// Where a line box draws its text: the style's contents less the box's text
// margins and the two pixels the box keeps free at either side.
int textRoom(const QLineEdit* e) {
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    const QRect r = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e);
    return r.width() - e->textMargins().left() - e->textMargins().right() - 4;
}

// A box inside a combo or spin box is named by it.
const QWidget* ownerOf(const QLineEdit* e) {
    if (QWidget* p = e->parentWidget(); p && (p->inherits("QComboBox") || p->inherits("QAbstractSpinBox")))
        return p;
    return e;
}

// Cells of a list or grid whose text is wider than its column.
void cutCells(const QWidget* view, QStringList& out) {
    auto report = [&](const QString& heading, const QString& text) {
        out << QStringLiteral("%1: cell \"%2\" under \"%3\" cut").arg(nameOf(view), text, heading);
    };
    // The item painter keeps this margin free at either side of a cell's text.
    const int margins =
        2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    if (auto* t = qobject_cast<const QTreeWidget*>(view)) {
        for (int c = 0; c < t->columnCount(); ++c) {
            if (t->isColumnHidden(c) || t->columnWidth(c) == 0) continue;
            for (int r = 0; r < t->topLevelItemCount(); ++r) {
                const QString text = t->topLevelItem(r)->text(c);
                // In the first column the branch indentation too.
                const int room = t->columnWidth(c) - margins -
                                 (c == 0 && t->rootIsDecorated() ? t->indentation() : 0);
                if (!text.isEmpty() && textWidth(t, text) > room) report(t->headerItem()->text(c), text);
            }
        }
    } else if (auto* g = qobject_cast<const QTableWidget*>(view)) {
        for (int c = 0; c < g->columnCount(); ++c) {
            if (g->isColumnHidden(c) || g->columnWidth(c) == 0) continue;
            const QTableWidgetItem* h = g->horizontalHeaderItem(c);
            for (int r = 0; r < g->rowCount(); ++r) {
                const QTableWidgetItem* it = g->item(r, c);
                if (!it || it->text().isEmpty() || g->isRowHidden(r)) continue;
                // An item's own font, else the grid's; a wrapping grid may
                // take the text onto more lines of a tall row.
                const QVariant font = it->data(Qt::FontRole);
                const QFontMetrics fm = font.isValid() ? QFontMetrics(font.value<QFont>()) : g->fontMetrics();
                // A grid line takes the last pixel of the column.
                const int room = g->columnWidth(c) - margins - (g->showGrid() ? 1 : 0);
                const int flags = g->wordWrap() ? Qt::TextWordWrap : Qt::TextSingleLine;
                const QRect need = fm.boundingRect(QRect(0, 0, room, 1 << 20), flags, it->text());
                if (need.width() > room || need.height() > g->rowHeight(r) - 2)
                    report(h ? h->text() : QString(), it->text());
            }
        }
    } else if (auto* v = qobject_cast<const QTableView*>(view); v && v->model()) {
        // A grid over a model (a report): its first rows, as many as a test fills.
        const QAbstractItemModel* m = v->model();
        const int rows = std::min(m->rowCount(), 2000);
        for (int c = 0; c < m->columnCount(); ++c) {
            if (v->isColumnHidden(c) || v->columnWidth(c) == 0) continue;
            const QString heading = m->headerData(c, Qt::Horizontal).toString();
            const int room = v->columnWidth(c) - margins - (v->showGrid() ? 1 : 0);
            for (int r = 0; r < rows; ++r) {
                const QModelIndex i = m->index(r, c);
                const QString text = m->data(i).toString();
                if (text.isEmpty() || v->isRowHidden(r)) continue;
                const QVariant own = m->data(i, Qt::FontRole);
                const QFont font = own.isValid() ? own.value<QFont>().resolve(v->font()) : v->font();
                if (QFontMetrics(font).horizontalAdvance(text) > room) report(heading, text);
            }
        }
    }
}

// The families a control asks for when none of them is on the machine (the
// system would draw its text in whatever font it puts in their place, symbols
// at worst); empty when one is, or when the control keeps the program's own
// font.
QString missingFont(const QWidget* w) {
    auto asked = [](const QFont& f) {
        return f.families().isEmpty() ? QStringList{f.family()} : f.families();
    };
    const QStringList families = asked(w->font());
    if (families == asked(QApplication::font())) return {};
    const QStringList installed = QFontDatabase::families();
    for (const QString& f : families)
        if (installed.contains(f, Qt::CaseInsensitive)) return {};
    return families.join(QStringLiteral(", "));
}

}  // namespace

QStringList LayoutProblems(QWidget* form, QSize screen, CutText text) {
    const bool texts = text == CutText::Checked;
    QStringList out;
    QWidget* top = form;
    QWidget* area = nullptr;  // the document area's viewport, for a form inside one
    if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget())) {
        top = sub;
        if (QMdiArea* mdi = sub->mdiArea()) {
            area = mdi->viewport();
            screen = screen.boundedTo(area->size());
        }
    }
    if (top->width() > screen.width() || top->height() > screen.height())
        top->resize(top->size().boundedTo(screen));
    if (!top->isVisible()) top->show();
    QApplication::processEvents();
    const QSize min = top->minimumSizeHint();
    if (min.width() > screen.width() || min.height() > screen.height())
        out << QStringLiteral("%1: needs %2x%3, more than the screen").arg(nameOf(form)).arg(min.width()).arg(min.height());

    QRect formRect = form->rect();
    if (area) formRect &= QRect(form->mapFrom(area, QPoint(0, 0)), area->size());
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (!shownInForm(w, form) || w->isWindow()) continue;
        const bool control = qobject_cast<QAbstractButton*>(w) || w->focusPolicy() != Qt::NoFocus ||
                             qobject_cast<QLabel*>(w);
        if (!control) continue;
        if (const QString missing = missingFont(w); !missing.isEmpty())
            out << QStringLiteral("%1: font \"%2\" not installed").arg(nameOf(w), missing);
        if (insideScrollArea(w, form) || w->inherits("QScrollBar")) continue;
        if (texts) cutCells(w, out);
        const QRect full(w->mapTo(form, QPoint(0, 0)), w->size());
        const QRect seen = visibleRect(w, form) & formRect;
        if (seen.width() < full.width() - 2 || seen.height() < full.height() - 2)
            out << QStringLiteral("%1: outside the visible form").arg(nameOf(w));
        if (auto* l = qobject_cast<QLabel*>(w); l && !l->wordWrap() && l->pixmap().isNull() && !l->text().isEmpty() &&
                                                  l->textFormat() != Qt::RichText) {
            if (textWidth(l, l->text()) > l->contentsRect().width())
                out << QStringLiteral("%1: caption cut (%2 of %3 pixels)")
                           .arg(nameOf(l))
                           .arg(l->contentsRect().width())
                           .arg(textWidth(l, l->text()));
        }
        if (auto* e = qobject_cast<QLineEdit*>(w);
            texts && e && e->echoMode() == QLineEdit::Normal && !e->displayText().isEmpty()) {
            const int room = textRoom(e);
            if (textWidth(e, e->displayText()) > room)
                out << QStringLiteral("%1: text \"%2\" cut (%3 of %4 pixels)")
                           .arg(nameOf(ownerOf(e)), e->displayText())
                           .arg(room)
                           .arg(textWidth(e, e->displayText()));
        }
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && !b->text().isEmpty()) {
            const int room = captionRoom(b);
            if (textWidth(b, b->text()) > room)
                out << QStringLiteral("%1: caption cut (%2 of %3 pixels)")
                           .arg(nameOf(b))
                           .arg(room)
                           .arg(textWidth(b, b->text()));
        }
    }
    for (QHeaderView* h : form->findChildren<QHeaderView*>()) {
        if (!shownInForm(h, form) || h->orientation() != Qt::Horizontal || !h->model()) continue;
        for (int s = 0; s < h->count(); ++s) {
            if (h->isSectionHidden(s) || h->sectionSize(s) == 0) continue;
            const QString t = h->model()->headerData(s, Qt::Horizontal).toString();
            if (!t.isEmpty() && textWidth(h, t) + 8 > h->sectionSize(s))
                out << QStringLiteral("%1: heading \"%2\" cut").arg(nameOf(h->parentWidget())).arg(t);
        }
    }
    return out;
}

QStringList HeadingRowProblems(const QTableWidget* grid) {
    QStringList out;
    auto text = [grid](int r, int c) {
        const QTableWidgetItem* item = grid->item(r, c);
        return item ? item->text().trimmed() : QString();
    };
    auto figure = [](const QString& t) -> std::optional<double> {
        bool ok = false;
        const double v = QString(t).remove(QLatin1Char(',')).toDouble(&ok);
        return ok ? std::optional<double>(v) : std::nullopt;
    };
    auto cut = [grid](const QString& t, int c) {
        return !t.isEmpty() && grid->fontMetrics().horizontalAdvance(t) + 8 > grid->columnWidth(c);
    };
    if (grid->rowCount() == 0) return out;
    for (int c = 0; c < grid->columnCount(); ++c)
        if (!grid->isColumnHidden(c) && cut(text(0, c), c))
            out << QStringLiteral("%1: heading \"%2\" cut").arg(grid->objectName(), text(0, c));
    for (int r = 1; r < grid->rowCount(); ++r) {
        bool totals = false;
        for (int c = 0; c < grid->columnCount() && !totals; ++c)
            totals = text(r, c) == QLatin1String("Total");
        if (!totals) continue;
        for (int c = 0; c < grid->columnCount(); ++c) {
            const QString t = text(r, c);
            const auto sum = figure(t);
            if (!sum) continue;
            const QString heading = text(0, c);
            if (cut(t, c)) out << QStringLiteral("%1: total %2 under \"%3\" cut").arg(grid->objectName(), t, heading);
            double column = 0;
            bool anyFigure = false;
            for (int above = 1; above < r; ++above)
                if (const auto v = figure(text(above, c))) {
                    column += *v;
                    anyFigure = true;
                }
            if (!anyFigure || std::abs(column - *sum) > 0.005)
                out << QStringLiteral("%1: total %2 stands under \"%3\", which does not add up to it")
                           .arg(grid->objectName(), t, heading);
        }
    }
    return out;
}
