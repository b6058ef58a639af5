#include "map/render/MapSheet.h"

#include "map/render/Paint.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <system_error>
#include <utility>
#include <vector>

namespace map {

using namespace paint;

namespace {

QString degrees(double value, char positive, char negative) {
    return QString::number(std::abs(value), 'f', 4) + QChar(0xb0) + QChar(' ') +
           QChar(value < 0 ? negative : positive);
}

// Lines in a white box with a thin frame, from its top-left corner at.
void textBox(QPainter& painter, QPointF at, const std::vector<std::pair<QFont, QString>>& lines) {
    double width = 0, height = 0;
    for (const auto& [font, text] : lines) {
        const QFontMetricsF metrics(font);
        width = std::max(width, metrics.horizontalAdvance(text));
        height += metrics.height();
    }
    painter.setPen(hairline(kRim));
    painter.setBrush(QColor(255, 255, 255, 235));
    painter.drawRect(QRectF(at, QSizeF(width + 16, height + 12)));
    QPointF line = at + QPointF(8, 6);
    for (const auto& [font, text] : lines) {
        const QFontMetricsF metrics(font);
        painter.setFont(font);
        painter.setPen(kText);
        painter.drawText(line + QPointF(0, metrics.ascent()), text);
        line.ry() += metrics.height();
    }
}

void paintTitle(QPainter& painter, const MapRenderer& renderer, const SheetText& text) {
    GeoPoint centre = renderer.projection().centre();
    renderer.projection().inverse(text.look, centre);
    std::vector<std::pair<QFont, QString>> lines;
    if (!text.title.isEmpty()) lines.emplace_back(mapFont(16, true), text.title);
    const QString station = text.myCall.isEmpty() ? text.myGrid : text.myCall + "  " + text.myGrid;
    lines.emplace_back(mapFont(12, true), QStringLiteral("My station: ") + station);
    lines.emplace_back(mapFont(11), QStringLiteral("Centre: ") + degrees(centre.lat, 'N', 'S') +
                                        QStringLiteral("  ") + degrees(centre.lon, 'E', 'W'));
    lines.emplace_back(mapFont(11), text.radiusKm > 0 ? QStringLiteral("Radius: ") +
                                                            kmText(text.radiusKm).trimmed() +
                                                            QStringLiteral(" km")
                                                      : QStringLiteral("Radius: the whole world"));
    lines.emplace_back(mapFont(11), QStringLiteral("Date: ") + text.date.toString(Qt::ISODate));
    textBox(painter, QPointF(10, 10), lines);
}

void paintLegend(QPainter& painter, const MapRenderer& renderer, QSize size) {
    struct Entry {
        QColor colour;
        enum { Dot, Square, Area, Line, Dashed } mark;
        const char* text;
        bool drawn;
    };
    // Only what this map shows, in few words: the legend takes a corner, not the picture.
    const bool shores = renderer.coastlinesInstalled();
    const Entry all[] = {
        {kMy, Entry::Dot, "My station", true},
        {kPath, Entry::Dot, "Far station, path (long path dashed)",
         renderer.farStation().has_value()},
        {kStation, Entry::Square, "Stored stations", !renderer.stations().empty()},
        {kLocation, Entry::Square, "Stored locations", !renderer.locations().empty()},
        {kLand, Entry::Area, "Land", shores},
        {kWater, Entry::Area, "Water", shores},
        {kCoast, Entry::Line, "Coastlines", shores},
        {kLake, Entry::Line, "Lakes", shores},
        {kBorder, Entry::Dashed, "Borders", shores},
        {kField, Entry::Line, "Maidenhead grid", true},
        {kRing, Entry::Dashed, "Distance rings (km)", true},
        {kBeam.darker(150), Entry::Line, "Beam (dashed: turning to)", renderer.beam().has_value()},
    };
    std::vector<Entry> entries;
    for (const Entry& entry : all) {
        if (entry.drawn) entries.push_back(entry);
    }
    const QFont font = mapFont(10);
    const QFontMetricsF metrics(font);
    double width = 0;
    for (const Entry& entry : entries) {
        width = std::max(width, metrics.horizontalAdvance(QString::fromLatin1(entry.text)));
    }
    const double rowHeight = metrics.height() + 1;
    const double rows = static_cast<double>(entries.size());
    const QRectF box(size.width() - width - 46, size.height() - rowHeight * rows - 18, width + 36,
                     rowHeight * rows + 8);
    painter.setPen(hairline(kRim));
    painter.setBrush(QColor(255, 255, 255, 235));
    painter.drawRect(box);
    painter.setFont(font);
    double y = box.top() + 4;
    for (const Entry& entry : entries) {
        const QPointF mark(box.left() + 14, y + rowHeight / 2);
        switch (entry.mark) {
            case Entry::Dot:
                painter.setPen(QPen(Qt::white, 1.5));
                painter.setBrush(entry.colour);
                painter.drawEllipse(mark, 5, 5);
                break;
            case Entry::Square:
                painter.setPen(Qt::NoPen);
                painter.setBrush(entry.colour);
                painter.drawRect(QRectF(mark - QPointF(3, 3), QSizeF(6, 6)));
                break;
            case Entry::Area:
                // The fill colours are pale: an edge keeps them apart from the box.
                painter.setPen(hairline(kRim));
                painter.setBrush(entry.colour);
                painter.drawRect(QRectF(mark - QPointF(8, 5), QSizeF(16, 10)));
                break;
            case Entry::Line:
            case Entry::Dashed:
                painter.setPen(hairline(
                    entry.colour, entry.mark == Entry::Dashed ? Qt::DashLine : Qt::SolidLine));
                painter.drawLine(mark - QPointF(9, 0), mark + QPointF(9, 0));
                break;
        }
        painter.setPen(kText);
        painter.drawText(QPointF(box.left() + 28, y + metrics.ascent()),
                         QString::fromLatin1(entry.text));
        y += rowHeight;
    }
}

}  // namespace

std::optional<SheetFormat> sheetFormat(const std::filesystem::path& file) {
    std::string extension = file.extension().string();
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == ".png") return SheetFormat::Png;
    if (extension == ".svg") return SheetFormat::Svg;
    if (extension == ".pdf") return SheetFormat::Pdf;
    return std::nullopt;
}

std::optional<QPageSize::PageSizeId> paperSize(std::string_view name) {
    if (name.size() != 2 || (name[0] != 'A' && name[0] != 'a')) return std::nullopt;
    switch (name[1]) {
        case '0':
            return QPageSize::A0;
        case '1':
            return QPageSize::A1;
        case '2':
            return QPageSize::A2;
        case '3':
            return QPageSize::A3;
        case '4':
            return QPageSize::A4;
        default:
            return std::nullopt;
    }
}

void paintSheet(MapRenderer& renderer, QPainter& painter, QSize size, const SheetText& text) {
    MapView view =
        text.radiusKm > 0 ? MapView::around(text.radiusKm, size) : MapView::wholeWorld(size);
    view.look = text.look;
    renderer.render(painter, size, view);
    // A thumbnail is all map: the title block and the legend would cover most of it.
    if (std::min(size.width(), size.height()) < kSheetMinimum) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    paintTitle(painter, renderer, text);
    paintLegend(painter, renderer, size);
    painter.restore();
}

QByteArray sheetBytes(MapRenderer& renderer, SheetFormat format, QSize pixels,
                      QPageSize::PageSizeId paper, const SheetText& given) {
    constexpr int kUnitsPerInch = 96;
    // Control characters have no place in a title, and XML allows none of them: blanks.
    SheetText text = given;
    for (QString* field : {&text.title, &text.myCall, &text.myGrid}) {
        for (QChar& c : *field) {
            if (c.category() == QChar::Other_Control) c = u' ';
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    bool written = false;
    if (format == SheetFormat::Png) {
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        {
            QPainter painter(&image);
            paintSheet(renderer, painter, pixels, text);
        }
        written = image.save(&buffer, "PNG");
    } else if (format == SheetFormat::Svg) {
        const QSize size = QPageSize(paper).sizePixels(kUnitsPerInch);
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setResolution(kUnitsPerInch);
        svg.setTitle(text.title.isEmpty() ? QStringLiteral("Map") : text.title);
        QPainter painter;
        if (painter.begin(&svg)) {
            paintSheet(renderer, painter, size, text);
            written = painter.end();
        }
    } else {
        QPdfWriter pdf(&buffer);
        pdf.setPageSize(QPageSize(paper));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setResolution(kUnitsPerInch);
        pdf.setTitle(text.title.isEmpty() ? QStringLiteral("Map") : text.title);
        pdf.setCreator(QStringLiteral("Loxalon"));
        QPainter painter;
        if (painter.begin(&pdf)) {
            paintSheet(renderer, painter, QSize(pdf.width(), pdf.height()), text);
            written = painter.end();
        }
    }
    buffer.close();
    return written ? bytes : QByteArray();
}

}  // namespace map
