#include "planes/Receiver.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTimer>
#include <cmath>

namespace planes {

std::vector<Report> readAircraftJson(const QByteArray& text, std::vector<std::string>& problems) {
    std::vector<Report> reports;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject() ||
        !document.object().value("aircraft").isArray()) {
        problems.push_back(error.error != QJsonParseError::NoError
                               ? "not JSON at byte " + std::to_string(error.offset) + ": " +
                                     error.errorString().toStdString()
                               : "no \"aircraft\" list");
        return reports;
    }
    const QJsonArray list = document.object().value("aircraft").toArray();
    for (qsizetype index = 0; index < list.size(); ++index) {
        const QJsonObject record = list.at(index).toObject();
        const std::string where = "record " + std::to_string(index + 1) + ": ";
        Report report;
        bool ok = false;
        const QString hex = record.value("hex").toString();
        // Addresses dump1090 did not hear directly start with "~" (TIS-B); they are no less real.
        const QString digits = hex.startsWith('~') ? hex.mid(1) : hex;
        report.icao = digits.toUInt(&ok, 16);
        if (!ok || digits.size() != 6) {
            problems.push_back(where + "no hex address");
            continue;
        }
        report.call = record.value("flight").toString().trimmed().toStdString();
        const QJsonValue altitude = record.value("altitude");
        if (altitude.toString() == "ground") {
            report.onGround = 1;
        } else if (altitude.isDouble()) {
            report.altitudeFt = altitude.toDouble();
            report.onGround = 0;
        }
        const auto figure = [&](const char* key, double low, double high, double& value) {
            const QJsonValue field = record.value(key);
            if (!field.isDouble()) return true;
            const double number = field.toDouble();
            if (!(number >= low && number <= high)) return false;
            value = number;
            return true;
        };
        double age = 0;
        if (!figure("seen", 0, 1e6, report.heardAge) || !figure("speed", 0, 4000, report.speedKt) ||
            !figure("track", 0, 360, report.trackDeg) || !figure("lat", -90, 90, report.lat) ||
            !figure("lon", -180, 180, report.lon) ||
            !figure("vert_rate", -40000, 40000, report.climbFtPerMin) ||
            !figure("seen_pos", 0, 1e6, age) ||
            !figure("altitude", -2000, 130000, report.altitudeFt)) {
            problems.push_back(where + "a figure out of range");
            continue;
        }
        if (std::isfinite(report.lat) != std::isfinite(report.lon)) {
            problems.push_back(where + "half a position");
            continue;
        }
        report.positionAge = age;
        reports.push_back(std::move(report));
    }
    return reports;
}

Receiver::Receiver(QObject* parent)
    : QObject(parent), retryTimer(new QTimer(this)), tickTimer(new QTimer(this)) {
    clock.start();
    retryTimer->setSingleShot(true);
    retryTimer->setInterval(kRetryMs);
    connect(retryTimer, &QTimer::timeout, this, [this] { connectTo(host, port); });
    tickTimer->setInterval(1000);
    connect(tickTimer, &QTimer::timeout, this, &Receiver::tick);
    tickTimer->start();
}

Receiver::~Receiver() = default;

double Receiver::now() const { return static_cast<double>(clock.nsecsElapsed()) / 1e9; }

bool Receiver::isConnected() const {
    return socket != nullptr && socket->state() == QAbstractSocket::ConnectedState;
}

void Receiver::connectTo(const QString& toHost, uint16_t toPort) {
    close();
    host = toHost;
    port = toPort;
    socket = new QTcpSocket(this);
    connect(socket, &QTcpSocket::readyRead, this, &Receiver::readSocket);
    connect(socket, &QTcpSocket::disconnected, this, &Receiver::socketClosed);
    connect(socket, &QTcpSocket::errorOccurred, this, &Receiver::socketFailed);
    connect(socket, &QTcpSocket::connected, this, [this] {
        sinceBytes.start();
        silent = false;
        setState(Link::Connected, tr("connected to %1:%2").arg(host).arg(port));
    });
    setState(Link::Connecting, tr("connecting to %1:%2").arg(host).arg(port));
    socket->connectToHost(host, port);
}

void Receiver::watchJsonFolder(const QString& folder) {
    jsonFolder = folder;
    if (!jsonFolder.isEmpty()) readJson();
}

void Receiver::close() {
    retryTimer->stop();
    if (socket == nullptr) return;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
    socket = nullptr;
    linkState = Link::Off;
    if (splitter.reset()) ++halfLineCount;
}

void Receiver::readSocket() {
    sinceBytes.start();
    if (silent) {
        silent = false;
        setState(Link::Connected, tr("connected to %1:%2").arg(host).arg(port));
    }
    takeBytes(socket->readAll());
}

void Receiver::takeBytes(const QByteArray& bytes) {
    const double time = now();
    const uint64_t overlongBefore = splitter.overlongLines();
    bool changed = false;
    splitter.feed(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
        [&](std::string_view line) {
            ++lineNumber;
            const LineFault fault = aircraft.takeSbsLine(line, time);
            changed = changed || fault == LineFault::None;
            if (fault != LineFault::None && fault != LineFault::NotMsg) {
                report(
                    tr("line %1: %2: %3")
                        .arg(lineNumber)
                        .arg(QString::fromUtf8(lineFaultText(fault).data(),
                                               static_cast<qsizetype>(lineFaultText(fault).size())))
                        .arg(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()))
                                 .left(80)));
            }
        });
    if (splitter.overlongLines() > overlongBefore) {
        report(tr("after line %1: %2 lines longer than %3 bytes dropped")
                   .arg(lineNumber)
                   .arg(splitter.overlongLines() - overlongBefore)
                   .arg(LineSplitter::kMaxLine));
    }
    if (changed) Q_EMIT aircraftChanged();
}

void Receiver::socketClosed() {
    setState(Link::Closed, tr("%1:%2 closed the connection; trying again in %3 s")
                               .arg(host)
                               .arg(port)
                               .arg(kRetryMs / 1000));
    if (splitter.reset()) {
        ++halfLineCount;
        report(tr("line %1: cut off when the receiver closed").arg(lineNumber + 1));
    }
    retryTimer->start();
}

void Receiver::socketFailed() {
    if (socket->state() == QAbstractSocket::ConnectedState)
        return;  // a close comes through socketClosed
    if (socket->error() == QAbstractSocket::RemoteHostClosedError) return;
    setState(Link::Failed, tr("cannot connect to %1:%2: %3; trying again in %4 s")
                               .arg(host)
                               .arg(port)
                               .arg(socket->errorString())
                               .arg(kRetryMs / 1000));
    retryTimer->start();
}

void Receiver::tick() {
    if (!jsonFolder.isEmpty()) readJson();
    if (isConnected() && !silent && sinceBytes.isValid() && sinceBytes.elapsed() >= kSilentMs) {
        silent = true;
        setState(Link::Silent,
                 tr("%1:%2 has sent nothing for %3 s").arg(host).arg(port).arg(kSilentMs / 1000));
    }
    if (aircraft.dropSilent(now()) > 0) Q_EMIT aircraftChanged();
}

void Receiver::readJson() {
    QFile file(jsonFolder + "/aircraft.json");
    if (!file.open(QIODevice::ReadOnly)) {
        // Said once, not every second, until the file comes back.
        const QString why = tr("%1: %2").arg(file.fileName(), file.errorString());
        if (why != jsonFault) report(why);
        jsonFault = why;
        return;
    }
    jsonFault.clear();
    std::vector<std::string> refused;
    const std::vector<Report> reports = readAircraftJson(file.readAll(), refused);
    for (const std::string& why : refused) {
        report(tr("%1: %2").arg(file.fileName(), QString::fromStdString(why)));
    }
    const double time = now();
    for (const Report& one : reports) aircraft.take(one, time);
    if (!reports.empty()) Q_EMIT aircraftChanged();
}

void Receiver::setState(Link state, const QString& text) {
    linkState = state;
    if (text == stateText) return;
    stateText = text;
    Q_EMIT stateChanged(text);
}

void Receiver::report(const QString& text) {
    if (++problems <= static_cast<uint64_t>(kReportedProblems)) Q_EMIT problem(text);
}

}  // namespace planes
