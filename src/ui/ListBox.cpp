#include "ui/ListBox.h"

#include <QDrag>
#include <QDropEvent>
#include <QFocusEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QMouseEvent>

#include <algorithm>

namespace ui {

namespace {
const QString kRowMimeType = QStringLiteral("application/x-loxalon-list-row");
const QString kEmpty;
}  // namespace

ListBoxModel::ListBoxModel(int columns, QObject* parent)
    : QAbstractTableModel(parent), columns_(std::max(columns, 1)) {
    for (int column = 0; column < columns_; ++column) headings_.append(QString());
}

int ListBoxModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : committedRows_;
}

int ListBoxModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns_;
}

QVariant ListBoxModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= committedRows_) return {};
    return cell(index.row(), index.column());
}

QVariant ListBoxModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
        section >= columns_) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    return headings_[section];
}

Qt::ItemFlags ListBoxModel::flags(const QModelIndex& index) const {
    // Drops land between rows, never on one, so only the root accepts them.
    if (!index.isValid()) return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

Qt::DropActions ListBoxModel::supportedDropActions() const { return Qt::MoveAction; }

QStringList ListBoxModel::mimeTypes() const { return {kRowMimeType}; }

bool ListBoxModel::moveRows(const QModelIndex& sourceParent, int sourceRow, int count,
                            const QModelIndex& destinationParent, int destinationChild) {
    if (sourceParent.isValid() || destinationParent.isValid() || count != 1) return false;
    return moveRow(sourceRow, destinationChild) >= 0;
}

bool ListBoxModel::valid(int row, int column) const {
    return row >= 0 && row < size() && column >= 0 && column < columns_;
}

const QString& ListBoxModel::cell(int row, int column) const {
    if (!valid(row, column)) return kEmpty;
    return cells_[static_cast<size_t>(row) * columns_ + column];
}

void ListBoxModel::setLead(int row) {
    const QString& first = cells_[static_cast<size_t>(row) * columns_];
    Lead& lead = leads_[static_cast<size_t>(row)];
    lead.units.fill(0);
    std::copy_n(first.utf16(), std::min<qsizetype>(first.size(), kLeadLength), lead.units.begin());
    lead.length = first.size();
}

bool ListBoxModel::firstCellStartsWith(int row, QStringView prefix) const {
    if (row < 0 || row >= size()) return false;
    const Lead& lead = leads_[static_cast<size_t>(row)];
    if (lead.length < prefix.size()) return false;
    const qsizetype packed = std::min<qsizetype>(prefix.size(), kLeadLength);
    if (!std::equal(lead.units.begin(), lead.units.begin() + packed, prefix.utf16())) return false;
    return prefix.size() <= kLeadLength || cell(row, 0).startsWith(prefix);
}

void ListBoxModel::setCell(int row, int column, const QString& text) {
    if (!valid(row, column)) return;
    cells_[static_cast<size_t>(row) * columns_ + column] = text;
    if (column == 0) setLead(row);
    if (row < committedRows_) {
        const QModelIndex changed = index(row, column);
        Q_EMIT dataChanged(changed, changed, {Qt::DisplayRole});
    }
}

void ListBoxModel::appendRow(const QStringList& cells) {
    const int row = size();
    if (!batching_) beginInsertRows(QModelIndex(), row, row);
    for (int column = 0; column < columns_; ++column) {
        cells_.push_back(column < cells.size() ? cells[column] : QString());
    }
    leads_.emplace_back();
    setLead(row);
    if (!batching_) {
        committedRows_ = size();
        endInsertRows();
    }
}

void ListBoxModel::removeRow(int row) {
    if (row < 0 || row >= size()) return;
    endBatch();
    beginRemoveRows(QModelIndex(), row, row);
    const auto first = cells_.begin() + static_cast<std::ptrdiff_t>(row) * columns_;
    cells_.erase(first, first + columns_);
    leads_.erase(leads_.begin() + row);
    --committedRows_;
    endRemoveRows();
}

int ListBoxModel::moveRow(int from, int to) {
    const int rows = size();
    if (from < 0 || from >= rows || to < 0 || to > rows || to == from || to == from + 1) {
        return -1;
    }
    endBatch();
    if (!beginMoveRows(QModelIndex(), from, from, QModelIndex(), to)) return -1;
    const auto rowStart = [this](int row) {
        return cells_.begin() + static_cast<std::ptrdiff_t>(row) * columns_;
    };
    int landed;
    const auto lead = [this](int row) { return leads_.begin() + row; };
    if (to > from) {
        std::rotate(rowStart(from), rowStart(from + 1), rowStart(to));
        std::rotate(lead(from), lead(from + 1), lead(to));
        landed = to - 1;
    } else {
        std::rotate(rowStart(to), rowStart(from), rowStart(from + 1));
        std::rotate(lead(to), lead(from), lead(from + 1));
        landed = to;
    }
    endMoveRows();
    return landed;
}

void ListBoxModel::setHeading(int column, const QString& text) {
    if (column < 0 || column >= columns_) return;
    headings_[column] = text;
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

void ListBoxModel::beginBatch() { batching_ = true; }

void ListBoxModel::endBatch() {
    batching_ = false;
    const int rows = size();
    if (rows <= committedRows_) return;
    beginInsertRows(QModelIndex(), committedRows_, rows - 1);
    committedRows_ = rows;
    endInsertRows();
}

ListBox::ListBox(int columns, QWidget* parent) : QTableView(parent), model_(columns) {
    setModel(&model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Fixed row heights keep scrolling through 100,000 rows free of any measuring.
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::InternalMove);
    setDragDropOverwriteMode(false);
}

int ListBox::listIndex() const {
    const QModelIndex current = selectionModel()->currentIndex();
    if (current.isValid() && selectionModel()->isRowSelected(current.row(), QModelIndex())) {
        return current.row();
    }
    const QModelIndexList selected = selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void ListBox::setListIndex(int row) {
    if (row < 0 || row >= model_.rowCount()) {
        selectionModel()->clear();
        return;
    }
    const QModelIndex target = model_.index(row, 0);
    selectionModel()->setCurrentIndex(
        target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(target);
}

void ListBox::mousePressEvent(QMouseEvent* event) {
    const QModelIndex hit = indexAt(event->position().toPoint());
    if (hit.isValid()) Q_EMIT cellClicked(hit.row(), hit.column());
    QTableView::mousePressEvent(event);
}

void ListBox::focusOutEvent(QFocusEvent* event) {
    QTableView::focusOutEvent(event);
    // Another window or a menu coming to the front leaves the focus with the list in its window.
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
        reason == Qt::MenuBarFocusReason) {
        return;
    }
    Q_EMIT focusLost();
}

// The view's own drag would remove the dragged row after a move drop; the move is done here
// in the drop instead, so the drag only carries the row number.
void ListBox::startDrag(Qt::DropActions) {
    const int row = listIndex();
    if (row < 0) return;
    auto* mime = new QMimeData;
    mime->setData(kRowMimeType, QByteArray::number(row));
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->exec(Qt::MoveAction);
}

void ListBox::dropEvent(QDropEvent* event) {
    if (event->source() != this || !event->mimeData()->hasFormat(kRowMimeType)) {
        event->ignore();
        return;
    }
    bool ok = false;
    const int from = event->mimeData()->data(kRowMimeType).toInt(&ok);
    const QModelIndex over = indexAt(event->position().toPoint());
    int to = model_.rowCount();
    if (over.isValid()) {
        to = dropIndicatorPosition() == QAbstractItemView::BelowItem ? over.row() + 1 : over.row();
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    setState(QAbstractItemView::NoState);
    viewport()->update();
    if (!ok) return;
    const int landed = model_.moveRow(from, to);
    if (landed >= 0) setListIndex(landed);
}

}  // namespace ui
