// The About window: who wrote the program, its version, two pictures from the application's
// resources folder, release notes, and two buttons to reach the author by e-mail and on the
// web. It shows the menu bar; only the Edit items act here. At most one exists; it is created
// invisible, shown by the About menu and destroyed when closed, so every opening after a close
// starts afresh. Return and Escape close it.
#pragma once

#include <QUrl>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class AboutWindow : public QWidget {
    Q_OBJECT

  public:
    // The About window, shown; created (its open handler run) when none exists.
    static AboutWindow* open();
    // The existing About window, or nullptr.
    static AboutWindow* instance();

    // The author's web page, and a new e-mail message to the author with its subject line.
    static QUrl webPage();
    static QUrl mailMessage();

    ~AboutWindow() override;

    QLabel* ImageWell1;  // the panel that holds everything but AboutCancel
    QLabel* ImageWell2;  // the photograph (Tarv.jpg), empty when it cannot be loaded
    QLabel* ImageWell3;  // the picture Crystal_Project1d.png, likewise
    QPushButton* PushButton1;
    QPushButton* PushButton2;
    QPlainTextEdit* EditField1;
    QPushButton* AboutCancel;

    void Event_Open();
    void PushButton1_Action();
    void PushButton2_Action();
    void AboutCancel_Action();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    AboutWindow();
};
