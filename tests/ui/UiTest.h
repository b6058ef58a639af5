// Shared fixture of the widget tests. Every test binary has one QApplication (made by
// UiTestMain.cpp on the offscreen platform); every test gets its own empty Preferences folder
// (a temporary XDG_CONFIG_HOME) and its own application folder (where the default
// preferences file would lie), and reads the texts of the message boxes instead of blocking
// on them. At the end of a test every window is closed and deleted.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QKeySequence>
#include <QLineEdit>
#include <QStringList>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <ostream>
#include <vector>

#include "ui/MessageBox.h"
#include "ui/PlatformSeams.h"

// Readable failure output for Qt texts.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& texts, std::ostream* out) {
    *out << '{';
    for (const QString& text : texts) *out << " \"" << text.toStdString() << '"';
    *out << " }";
}

namespace ui_test {

class UiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(config.isValid() && appFolder.isValid());
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        ui::installPlatformSeams(appFolder.path());
        ui::setMessageSink([this](const QString& text, ui::MessageIcon icon) {
            messages << text;
            icons.push_back(icon);
        });
    }

    void TearDown() override {
        QApplication::closeAllWindows();
        for (QWidget* window : QApplication::topLevelWidgets()) window->deleteLater();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ui::setMessageSink({});
    }

    // "Tarv Loxalon.plist" in this test's Preferences folder.
    QString preferencesPath() const { return config.path() + "/Tarv Loxalon.plist"; }
    // "Default_plist.plist" in this test's application folder.
    QString defaultPath() const { return appFolder.path() + "/Default_plist.plist"; }

    static void writeFile(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    static QByteArray readFile(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Shows window and waits until it is the active window, so that focus requests land.
    static void activate(QWidget* window) {
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    // Types text into widget one key at a time, each with its press and release.
    static void type(QWidget* widget, const QString& text) { QTest::keyClicks(widget, text); }
    static void key(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(widget, key, modifiers);
    }
    // What ui::announce told last in window: the name of its visible child of the accessible
    // role Notification (which a screen reader speaks as it appears) that was shown last.
    static QString announced(QWidget* window) {
        QString told;
        for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(child);
            if (child->isVisible() && iface != nullptr &&
                iface->role() == QAccessible::Notification)
                told = iface->text(QAccessible::Name);
        }
        return told;
    }

    // Every cell of table's columns before the last (which takes the rest of the width) shows
    // its text whole: none is cut short with "…" (the style's margins around a text are a few
    // pixels).
    static void expectCellsWhole(const QTableView* table) {
        const QFontMetrics metrics(table->font());
        const QAbstractItemModel* model = table->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            for (int column = 0; column + 1 < model->columnCount(); ++column) {
                const QString text = model->index(row, column).data().toString();
                EXPECT_LE(metrics.horizontalAdvance(text) + 6, table->columnWidth(column))
                    << "row " << row << ", column " << column << ": " << text.toStdString();
            }
        }
    }

    // A real mouse click in the middle of the button.
    static void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    // Puts text on the clipboard and pastes it into field with the standard paste key.
    static void paste(QLineEdit* field, const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        QTest::keySequence(field, QKeySequence::Paste);
    }

    QTemporaryDir config;
    QTemporaryDir appFolder;
    QStringList messages;                // texts shown through ui::showMessage, in order
    std::vector<ui::MessageIcon> icons;  // their icons
};

}  // namespace ui_test
