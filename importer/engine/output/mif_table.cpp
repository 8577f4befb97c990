#include "importer/engine/output/mif_table.h"

#include "framework/core/numbers.h"
#include "framework/core/text.h"

#include <charconv>
#include <ranges>

namespace kivo::extract {
namespace {

constexpr size_t bufferSize = 1 << 20;
constexpr Text pen = "Pen (1,2,0)\r\n";
constexpr Text brush = "Brush (2,16777215,16777215)\r\n";

char ansiOf(char32_t character) {
    static const auto table = [] {
        std::array<char, 0x2200> ansi;
        ansi.fill('?');
        for (int byte = 0x80; byte < 0x100; ++byte)
            if (const size_t code = fromAnsi(QByteArray(1, char(byte))).front().unicode(); code < ansi.size())
                ansi[code] = char(byte);
        return ansi;
    }();
    return character < table.size() ? table[character] : '?';
}

/// Takes one character off UTF-8 text. A byte that begins none is taken for CP1251 already.
char takeAnsi(Text& text) {
    const auto first = uchar(text.front());
    const size_t length = first < 0xC2 ? 1 : first < 0xE0 ? 2 : first < 0xF0 ? 3 : 4;
    char32_t character = first & (0x7F >> length);
    size_t taken = 1;
    for (; taken < std::min(length, text.size()) && (text[taken] & 0xC0) == 0x80; ++taken)
        character = character << 6 | (text[taken] & 0x3F);
    const bool whole = length > 1 && taken == length;
    text.remove_prefix(whole ? length : 1);
    return whole ? ansiOf(character) : char(first);
}

/// FloatToStr, with a short cut for the numbers that extracts hold.
void appendNumber(std::string& out, double value) {
    char digits[16];
    if (std::abs(value) >= 0.0001 && std::abs(value) < 1e15)
        if (const auto [end, error] = std::to_chars(digits, std::end(digits), value, std::chars_format::fixed);
            error == std::errc()) {
            out.append(digits, end);
            return;
        }
    out += value == 0 ? "0" : FloatToStr(value).toStdString();
}

void writeOut(std::string& buffer, PendingFile& file) {
    file.write(QByteArray::fromRawData(buffer.data(), int(buffer.size())));
    buffer.clear();
}

auto withAtLeast(size_t points, const TGrParcel& contours) {
    return contours | std::views::filter([points](const TGrCont& contour) { return contour.size() >= points; });
}

} // namespace

TMITable::TMITable(const QString& pathWithoutExtension, Text columns, const QString& coordSys)
    : mifFile_(pathWithoutExtension + ".mif"), midFile_(pathWithoutExtension + ".mid") {
    QString declarations;
    for (const auto piece : columns | std::views::split(' ')) {
        const Text column(piece.begin(), piece.end());
        const Text name = column.substr(0, column.find(':')), type = column.substr(name.size() + 1);
        positions_[name] = fields_.size();
        fields_.push_back({size_t(numberOrZero(type)), {}});
        declarations += toQString(name) +
                        (type == "i"   ? " Integer"
                         : type == "f" ? " Float"
                                       : " Char(" + toQString(type) + ')') +
                        "\r\n";
    }
    mif_ =
        toAnsi(
            Format(
                "Version 300\r\nCharset \"WindowsCyrillic\"\r\nDelimiter \",\"\r\n%s\r\nColumns %d\r\n%sData\r\n\r\n",
                coordSys, fields_.size(), declarations))
            .toStdString();
}

TMITable& TMITable::put(Text column, Text value) {
    const auto position = value.empty() ? positions_.end() : positions_.find(column);
    if (position == positions_.end())
        return *this;
    auto& [width, text] = fields_[position->second];
    text.clear();
    while (!value.empty() && text.size() < width) {
        const char character = takeAnsi(value);
        if (character == '"')
            text += "''";
        else
            text += character == '\r' || character == '\n' ? ' ' : character;
    }
    text.resize(std::min(text.size(), width));
    return *this;
}

TMITable& TMITable::put(Text column, double value) {
    if (const auto position = positions_.find(column); position != positions_.end()) {
        fields_[position->second].value.clear();
        appendNumber(fields_[position->second].value, value);
    }
    return *this;
}

void TMITable::putPoint(TPointSimple point) {
    appendNumber(mif_, point.x);
    mif_ += ' ';
    appendNumber(mif_, point.y);
    hasGeometry_ = true;
}

void TMITable::putSection(const TGrCont& contour) {
    mif_ += std::to_string(contour.size()) + "\r\n";
    for (const TPointSimple point : contour) {
        putPoint(point);
        mif_ += "\r\n";
    }
}

TMITable& TMITable::PutParcel(const TGrParcel& rings) {
    auto written = withAtLeast(4, rings);
    if (written.empty())
        return *this;
    mif_ += "Region " + std::to_string(std::ranges::distance(written)) + "\r\n";
    for (const TGrCont& ring : written)
        putSection(ring);
    mif_.append(pen).append(brush);
    return *this;
}

size_t TMITable::putLines(const TGrParcel& lines) {
    auto written = withAtLeast(2, lines);
    const size_t count = std::ranges::distance(written);
    if (count > 0)
        mif_ += count == 1 ? "Pline " : "Pline Multiple " + std::to_string(count) + "\r\n";
    for (const TGrCont& line : written)
        putSection(line);
    return count;
}

TMITable& TMITable::PutLinearObject(const TGrParcel& lines) {
    if (putLines(lines) > 0)
        mif_ += pen;
    return *this;
}

TMITable& TMITable::PutPolylineGeometry(const TGrParcel& lines) {
    if (putLines(lines) > 1)
        mif_ += pen;
    return *this;
}

TMITable& TMITable::PutPointGeometry(TPointSimple point) {
    mif_ += "Point ";
    putPoint(point);
    mif_ += "\r\nSymbol (35,0,12)\r\n";
    return *this;
}

TMITable& TMITable::putCircle(TPointSimple centre, double radius) {
    mif_ += "Ellipse ";
    putPoint({centre.x - radius, centre.y - radius});
    mif_ += ' ';
    putPoint({centre.x + radius, centre.y + radius});
    mif_.append("\r\n").append(pen).append(brush);
    return *this;
}

void TMITable::CommitRecord() {
    if (!std::exchange(hasGeometry_, false))
        mif_ += "none\r\n";
    for (auto& [width, value] : fields_) {
        if (width > 0)
            (mid_ += '"').append(value) += '"';
        else
            mid_ += value.empty() ? "0" : Text(value);
        mid_ += ',';
        value.clear();
    }
    mid_.back() = '\r';
    mid_ += '\n';
    if (mif_.size() + mid_.size() > bufferSize)
        flush();
}

void TMITable::flush() {
    writeOut(mif_, mifFile_);
    writeOut(mid_, midFile_);
}

void TMITable::close() {
    flush();
    mifFile_.commit();
    midFile_.commit();
}

} // namespace kivo::extract
