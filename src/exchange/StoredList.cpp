#include "exchange/StoredList.h"

#include <algorithm>
#include <string>

#include "geo/NumberText.h"
#include "plist/Controls.h"
#include "plist/plistDict.h"

namespace exchange {

namespace {

// A list box without a window: the rows themselves, under the name of the window's list.
class RowList : public controls::ListBox {
  public:
    RowList(ListKind kind, std::vector<Row> rows, std::string selected)
        : kind_(kind), rows_(std::move(rows)), selected_(std::move(selected)) {}

    std::string name() const override {
        return kind_ == ListKind::Stations ? "StoredStations" : "StoredLocations";
    }
    std::string text() const override {
        return row_ >= 0 && static_cast<std::size_t>(row_) < rows_.size() && !rows_[row_].empty()
                   ? rows_[row_][0]
                   : selected_;
    }
    int32_t rowCount() const override { return static_cast<int32_t>(rows_.size()); }
    int32_t columnCount() const override { return kind_ == ListKind::Stations ? 5 : 4; }
    std::string cell(int32_t row, int32_t column) const override {
        const Row& cells = rows_.at(static_cast<std::size_t>(row));
        return static_cast<std::size_t>(column) < cells.size() ? cells[column] : std::string();
    }
    void setCell(int32_t row, int32_t column, const std::string& text) override {
        Row& cells = rows_.at(static_cast<std::size_t>(row));
        if (cells.size() <= static_cast<std::size_t>(column)) cells.resize(column + 1);
        cells[column] = text;
    }
    void addRow(const std::string& text) override {
        rows_.push_back(Row{text});
        rows_.back().resize(static_cast<std::size_t>(columnCount()));
    }
    void setListIndex(int32_t row) override { row_ = row; }

    std::vector<Row>& rows() { return rows_; }

  private:
    ListKind kind_;
    std::vector<Row> rows_;
    std::string selected_;
    int32_t row_ = -1;
};

std::string listKey(ListKind kind) {
    return RowList(kind, {}, {}).name() + "." + number_text::Str(controls::kNoIndex);
}

std::string storedSelection(plistDict& root, ListKind kind) {
    const std::string key = listKey(kind);
    plistDict* list = root.Exists(key) ? root.child(key) : nullptr;
    return list != nullptr ? list->GetString("default") : std::string();
}

}  // namespace

std::vector<Row> loadRows(plistDict& root, ListKind kind) {
    RowList list(kind, {}, {});
    root.GetListbox(list, false);
    return std::move(list.rows());
}

std::vector<Row> readRows(const plistDict& root, ListKind kind) {
    const plistDict* list = root.findChild(listKey(kind));
    const plistDict* elements = list != nullptr ? list->findChild("elements") : nullptr;
    if (elements == nullptr) return {};
    const int32_t columns = RowList(kind, {}, {}).columnCount();
    std::vector<Row> rows(static_cast<std::size_t>(elements->count()),
                          Row(static_cast<std::size_t>(columns)));
    for (int32_t i = 0; i < elements->count(); ++i) {
        // A row that is not an array stays an empty row, as the windows read it.
        const plistDict* cells = elements->findChild(number_text::Str(i));
        if (cells == nullptr) continue;
        const int32_t usable = std::min(cells->count(), columns);
        for (int32_t column = 0; column < usable; ++column)
            rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(column)] =
                cells->values.at(number_text::Str(column));
    }
    return rows;
}

void storeRows(plistDict& root, ListKind kind, const std::vector<Row>& rows) {
    const RowList list(kind, rows, storedSelection(root, kind));
    root.SetListbox(list);
}

}  // namespace exchange
