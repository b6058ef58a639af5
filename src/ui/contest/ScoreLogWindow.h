// The "Score Log…" window: opens one or more contest logs of the station (EDI, Cabrillo,
// ADIF), scores them by the chosen rule, shows the totals per band and in all, the contacts
// in a sortable table (a contact whose claimed points differ from the rule's is highlighted
// and its likely cause written beside it; a refused one says why; a call the check-partial
// list does not know is marked as a possible busted call, which changes no score), the differences
// of the logs' own totals from the rule, and exports the EDI file of one band; the squares worked
// go to the map window's layer (ui/map/WorkedSquaresLayer.h). At most one exists; instance() and
// open() reach it, closing destroys it.
#pragma once

#include <QStringList>
#include <QWidget>
#include <vector>

#include "contest/Claims.h"
#include "contest/Log.h"
#include "contest/Rules.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;
class QTableWidget;

class ScoreLogWindow : public QWidget {
    Q_OBJECT

  public:
    static ScoreLogWindow* instance();
    // Shows the window, creating it when none is open.
    static ScoreLogWindow* open();
    ~ScoreLogWindow() override;

    // The contacts table's columns.
    enum Column {
        kFile,
        kLine,
        kBand,
        kCall,
        kGrid,
        kKm,
        kPoints,
        kClaimed,
        kStatus,
        kNote,
        kCheckPartial  // contest::kNotInCheckPartial for a call the list does not know: a hint
    };

    QPushButton* OpenLogs;
    QComboBox* Rule;
    QLineEdit* MyGrid;  // the own grid where a log gives none
    QTableWidget* Bands;
    QListWidget* Claims;  // the differences of the logs' header claims
    QTableView* Contacts;
    QComboBox* EdiBand;
    QLineEdit* EdiCall;
    QPushButton* ExportEdi;
    QLabel* Status;

    // Reads the logs at paths (replacing those open) and scores them; a log that cannot be read
    // is named in Status and left out.
    void loadLogs(const QStringList& paths);
    // Writes the EDI file of the band chosen in EdiBand to path; false (and a message) when it
    // could not be written.
    bool exportEdi(const QString& path);
    QStandardItemModel* contactsModel() const { return contacts; }
    const contest::Score& score() const { return scored; }
    const std::vector<contest::Log>& logs() const { return open_; }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    ScoreLogWindow();
    void OpenLogs_Action();
    void ExportEdi_Action();
    void rescore();
    void showBands();
    // The squares of the contacts that score, per band, for the map's layer.
    void showWorkedSquares();
    void showContacts(const std::vector<contest::ClaimDifference>& differences);

    QStringList paths;
    std::vector<contest::Log> open_;
    contest::Score scored;
    QStandardItemModel* contacts;
    QSortFilterProxyModel* sorted;
};
