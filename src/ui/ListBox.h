// The list control of the two list windows: a table of plain text cells, one row per stored
// location or station. The rows live in one flat vector behind a model of our own, so a list
// of 100,000 stations loads, scrolls, searches and stores without a widget or an item object
// per row. Rows count from 0; a row or column outside the present range is ignored on write
// and reads as the empty text.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTableView>

#include <array>
#include <vector>

namespace ui {

class ListBoxModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    // columns: at least 1.
    explicit ListBoxModel(int columns, QObject* parent = nullptr);

    // Rows the attached views know of; rows appended inside a batch join at endBatch().
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override;
    QStringList mimeTypes() const override;
    bool moveRows(const QModelIndex& sourceParent, int sourceRow, int count,
                  const QModelIndex& destinationParent, int destinationChild) override;

    // Every stored row, those of an open batch included.
    int size() const { return static_cast<int>(leads_.size()); }
    int columns() const { return columns_; }
    const QString& cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);
    // Missing cells are empty, cells beyond the column count are dropped.
    void appendRow(const QStringList& cells);
    void removeRow(int row);
    // Moves row from to stand before the row that is at position to now (to == size()
    // moves it to the end). Returns the row's new position, or -1 when nothing moved.
    int moveRow(int from, int to);
    void setHeading(int column, const QString& text);
    // Whether the first cell of row begins with prefix (letter case counts). Answered from a
    // packed copy of every first cell's leading characters, so scanning all rows touches one
    // contiguous array instead of 100,000 separate strings.
    bool firstCellStartsWith(int row, QStringView prefix) const;

    // Between beginBatch and endBatch appended rows reach the views at once in one insertion
    // instead of one notification per row. removeRow and moveRow end an open batch first.
    void beginBatch();
    void endBatch();

  private:
    bool valid(int row, int column) const;
    void setLead(int row);

    static constexpr int kLeadLength = 8;
    struct Lead {
        std::array<char16_t, kLeadLength> units{};
        qsizetype length = 0;  // of the whole first cell
    };

    int columns_;
    int committedRows_ = 0;
    bool batching_ = false;
    std::vector<QString> cells_;  // row-major, columns_ cells per row
    std::vector<Lead> leads_;     // one per row
    QStringList headings_;
};

class ListBox : public QTableView {
    Q_OBJECT

  public:
    ListBox(int columns, QWidget* parent = nullptr);

    ListBoxModel& rows() { return model_; }
    const ListBoxModel& rows() const { return model_; }

    // The selected row (the list's current row), -1 when none.
    int listIndex() const;
    // Selects row and scrolls it into view; -1 or a row out of range clears the selection.
    void setListIndex(int row);

  Q_SIGNALS:
    // A mouse press on a cell, before the press selects its row.
    void cellClicked(int row, int column);
    // The focus moved to another control of the same window.
    void focusLost();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dropEvent(QDropEvent* event) override;

  private:
    ListBoxModel model_;
};

}  // namespace ui
