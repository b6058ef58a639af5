// The stored-stations window with 100,000 stored stations: opening it, one key typed in the
// call field (the whole match and the new match list), closing it (store and save) and one
// "Add Station" (beside its steps). The call matcher runs side by side with the plain scan that
// searches every call with the regular-expression engine, the peer it replaces.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <random>

#include "plist/plist.h"
#include "plist/preferences/plist_code.h"
#include "support/ProgramApplication.h"
#include "ui/ControlAdapters.h"
#include "ui/ListBox.h"
#include "ui/Text.h"
#include "ui/main/Main.h"
#include "ui/stations/CallMatcher.h"
#include "ui/stations/MatchText.h"
#include "ui/stations/StationsList.h"

namespace {

constexpr int kStations = 100000;

// Calls shaped like a contest log's: a prefix of one or two letters, a digit, a suffix of one
// to three letters.
QString randomCall(std::mt19937& random) {
    static const char* prefixes[] = {"K", "W",  "N",  "AA", "AB", "VE", "G",  "DL", "F",  "JA",
                                     "I", "EA", "PA", "ON", "OH", "SM", "LA", "OZ", "SP", "OK"};
    std::uniform_int_distribution<int> prefix(0, 19), digit(0, 9), letters(1, 3), letter(0, 25);
    QString call = QString::fromLatin1(prefixes[prefix(random)]);
    call += QChar('0' + digit(random));
    for (int i = letters(random); i > 0; --i) call += QChar('A' + letter(random));
    return call;
}

ui::ListBox& storedCalls() {
    // Made once and kept to the end of the process, past the application object.
    static ui::ListBox* calls = [] {
        auto* list = new ui::ListBox(5);
        list->setObjectName("StoredStations");
        std::mt19937 random(42);
        for (int row = 0; row < kStations; ++row) {
            list->rows().appendRow(
                {randomCall(random), "FN42ll", "-71.041671", "42.479165", "worked 2m"});
        }
        return list;
    }();
    return *calls;
}

void writePreferences(const QString& path) {
    plist file;
    file.root->SetListbox(ui::ListBoxAdapter(storedCalls()));
    file.savePath = ui::toStd(path);
    file.Save();
}

void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

StationsList* openStations() {
    StationsList* window = StationsList::open();
    settle();
    return window;
}

void closeStations() {
    if (StationsList* window = StationsList::instance()) window->close();
    settle();
}

void BM_OpenStationsList(benchmark::State& state) {
    closeStations();
    for (auto _ : state) {
        openStations();
        state.PauseTiming();
        closeStations();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenStationsList)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CloseStationsList(benchmark::State& state) {
    closeStations();
    for (auto _ : state) {
        state.PauseTiming();
        openStations();
        state.ResumeTiming();
        closeStations();
    }
}
BENCHMARK(BM_CloseStationsList)->Unit(benchmark::kMillisecond)->Iterations(5);

const char* const kPatterns[] = {"K1", "DL1A", "K", "K1.B", "."};

// The last key of the pattern typed into Station, pressed and released as a person types it
// (the match runs on the release that follows its press), up to the repainted match list; the
// counter is the calls listed.
void BM_KeyReleaseInStation(benchmark::State& state) {
    const QString pattern = QString::fromLatin1(kPatterns[state.range(0)]);
    StationsList* window = StationsList::instance() ? StationsList::instance() : openStations();
    const QChar last = pattern.back();
    for (auto _ : state) {
        state.PauseTiming();
        window->Station->setText(pattern.chopped(1));
        QCoreApplication::processEvents();
        state.ResumeTiming();
        QTest::keyClick(window->Station, last.toLatin1());
        QCoreApplication::processEvents();
    }
    if (window->Station->text() != pattern) state.SkipWithError("the pattern was not typed");
    state.SetLabel(ui::toStd(pattern));
    state.counters["calls_listed"] =
        static_cast<double>(window->CallMatch->toPlainText().count(QLatin1Char(' ')));
}
BENCHMARK(BM_KeyReleaseInStation)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

void BM_MatchScan_CallMatcher(benchmark::State& state) {
    const QString pattern = QString::fromLatin1(kPatterns[state.range(0)]);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ui::CallMatcher(pattern).matchList(storedCalls().rows()));
    }
    state.SetLabel(ui::toStd(pattern));
}
BENCHMARK(BM_MatchScan_CallMatcher)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// The peer: every call searched by the engine, a match counted when it starts the call.
void BM_MatchScan_RegexPerCall(benchmark::State& state) {
    const QString pattern = QString::fromLatin1(kPatterns[state.range(0)]);
    const ui::ListBoxModel& rows = storedCalls().rows();
    for (auto _ : state) {
        const QRegularExpression regex(pattern);
        QString list;
        for (int row = 0; row < rows.size(); ++row) {
            const QRegularExpressionMatch match = regex.match(rows.cell(row, 0));
            if (match.hasMatch() && match.capturedStart() == 0) {
                list += rows.cell(row, 0);
                list += u' ';
            }
        }
        benchmark::DoNotOptimize(list);
    }
    state.SetLabel(ui::toStd(pattern));
}
BENCHMARK(BM_MatchScan_RegexPerCall)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// Patterns that backtrack badly, against 100,000 calls built to make each of them try every
// way of splitting a run of "A"s (the last character of each pattern present, so no quick
// check rules a call out).
const char* const kBacktracking[] = {"(A+)+B", "(.*)*X", "(A|AA)+B", "(.+)+(.+)+Z", "(A+)+B|A"};

const ui::ListBoxModel& backtrackingCalls() {
    static const ui::ListBoxModel* rows = [] {
        auto* model = new ui::ListBoxModel(5);
        for (int row = 0; row < kStations; ++row) {
            model->appendRow({QString(14 + row % 8, u'A') + QStringLiteral("CB\nXZ")});
        }
        return model;
    }();
    return *rows;
}

// The scan as the window runs it: it stops at the first call past the match limit and reports
// the engine's message, so the counters say how far it got.
void BM_BacktrackScan_CallMatcher(benchmark::State& state) {
    const QString pattern = QString::fromLatin1(kBacktracking[state.range(0)]);
    ui::CallMatcher::Matches found;
    for (auto _ : state) {
        found = ui::CallMatcher(pattern).matchList(backtrackingCalls());
        benchmark::DoNotOptimize(found);
    }
    state.SetLabel(ui::toStd(pattern));
    state.counters["calls_listed"] = static_cast<double>(found.calls.count(QLatin1Char(' ')));
    state.counters["stopped"] = found.error == ui::CallMatcher::kMatchLimitMessage ? 1 : 0;
}
BENCHMARK(BM_BacktrackScan_CallMatcher)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// Every one of the 100,000 calls searched under the match limit, each to its own verdict: the
// cost of the limit per call, beside the default limit's below on the same calls.
void BM_BacktrackCall_MatchLimit(benchmark::State& state) {
    const QString pattern = QString::fromLatin1(kBacktracking[state.range(0)]);
    const ui::CallMatcher matcher(pattern);
    const ui::ListBoxModel& rows = backtrackingCalls();
    int matched = 0;
    for (auto _ : state) {
        matched = 0;
        for (int row = 0; row < rows.size(); ++row) matched += matcher.matches(rows.cell(row, 0));
    }
    state.SetLabel(ui::toStd(pattern));
    state.SetItemsProcessed(state.iterations() * rows.size());
    state.counters["calls_matched"] = matched;
}
BENCHMARK(BM_BacktrackCall_MatchLimit)
    ->DenseRange(0, 4)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The peer: the engine with its default limit, on the first 20 of those calls only (all
// 100,000 would take minutes to hours); items per second give the rate for comparison.
void BM_BacktrackScan_DefaultLimit(benchmark::State& state) {
    const QString pattern = QString::fromLatin1(kBacktracking[state.range(0)]);
    constexpr int kCalls = 20;
    const QRegularExpression regex(pattern);
    int matched = 0;
    for (auto _ : state) {
        matched = 0;
        for (int row = 0; row < kCalls; ++row) {
            const QRegularExpressionMatch match = regex.match(backtrackingCalls().cell(row, 0));
            matched += match.hasMatch() && match.capturedStart() == 0;
        }
    }
    state.SetLabel(ui::toStd(pattern));
    state.SetItemsProcessed(state.iterations() * kCalls);
    state.counters["calls_matched"] = matched;
}
BENCHMARK(BM_BacktrackScan_DefaultLimit)
    ->DenseRange(0, 4)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_AddStation(benchmark::State& state) {
    StationsList* window = StationsList::instance() ? StationsList::instance() : openStations();
    for (auto _ : state) {
        state.PauseTiming();
        window->Station->setText("Q1NEW");
        window->GRID->setText("JO01");
        window->NotesText->setText("new");
        state.ResumeTiming();
        window->AddStation->click();
        QCoreApplication::processEvents();
        state.PauseTiming();
        window->StoredStations->rows().removeRow(window->StoredStations->rows().size() - 1);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddStation)->Unit(benchmark::kMillisecond)->Iterations(5);

// The add's steps one by one, on the same file and list: where its time goes.
void BM_AddStationStep_ReadSecondFile(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(plist_code::OpenSecondFile());
}
BENCHMARK(BM_AddStationStep_ReadSecondFile)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_AddStationStep_StoreList(benchmark::State& state) {
    std::unique_ptr<plist> second = plist_code::OpenSecondFile();
    for (auto _ : state) second->root->SetListbox(ui::ListBoxAdapter(storedCalls()));
}
BENCHMARK(BM_AddStationStep_StoreList)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_AddStationStep_Save(benchmark::State& state) {
    std::unique_ptr<plist> second = plist_code::OpenSecondFile();
    for (auto _ : state) second->Save();
}
BENCHMARK(BM_AddStationStep_Save)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    const bench::ProgramApplication application(argc, argv);
    writePreferences(application.preferencesFolder() + "/Tarv Loxalon.plist");
    if (Main::open() == nullptr) return 1;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    closeStations();
    return 0;
}
