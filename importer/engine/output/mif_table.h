#pragma once

#include "framework/core/files.h"
#include "importer/engine/contours.h"
#include "importer/engine/element.h"

#include <unordered_map>

namespace kivo::extract {

/// One MIF/MID pair in CP1251. Its files replace the older ones only when it is closed.
class TMITable {
public:
    /// `columns` are "Name:i", "Name:f" or "Name:<width>", with blanks between them; the text must outlive the table.
    TMITable(const QString& pathWithoutExtension, Text columns, const QString& coordSys);

    /// Sets a value of the current record; a column that the table lacks is ignored.
    TMITable& put(Text column, Text value);
    TMITable& put(Text column, double value);
    TMITable& put(Text column, const Date& value) { return put(column, value.text); }

    // The record's geometry: at most one of these. Contours with too few points are left out.
    TMITable& PutParcel(const TGrParcel& rings);
    TMITable& PutLinearObject(const TGrParcel& lines);
    /// As PutLinearObject, but one line is written without a pen.
    TMITable& PutPolylineGeometry(const TGrParcel& lines);
    TMITable& PutPointGeometry(TPointSimple point);
    TMITable& putCircle(TPointSimple centre, double radius);

    /// Writes the record and starts an empty one.
    void CommitRecord();
    /// Writes out what is buffered, so that a full disk shows before any table is replaced.
    void flush();
    void close();

private:
    struct TGMField {
        size_t width = 0; ///< 0 for a number
        std::string value;
    };

    void putPoint(TPointSimple point);
    void putSection(const TGrCont& contour);
    size_t putLines(const TGrParcel& lines);

    std::vector<TGMField> fields_;
    std::unordered_map<Text, size_t> positions_;
    bool hasGeometry_ = false;
    std::string mif_, mid_;
    PendingFile mifFile_, midFile_;
};

} // namespace kivo::extract
