#pragma once

#include "importer/engine/element.h"
#include "importer/engine/import_engine.h"

#include <span>
#include <string>

namespace kivo::extract {

/// What a run shows while it reads: the progress window's texts and steps, and the import protocol. Both passes over
/// a document share one, so that the protocol keeps their order.
class Feedback {
public:
    explicit Feedback(const ImportContext& context) : context(context) {}
    Feedback(Feedback&& other) noexcept;
    Feedback& operator=(Feedback&&) = delete;
    /// Writes what the protocol still holds.
    ~Feedback();

    const ImportContext& context;
    /// Whether what the records of a list say is kept after them, as the rows are written: a long list is then
    /// parsed in place, and so only once.
    bool keepsTexts = false;

    /// Reads the children of a list, one step of the progress each. `caption` has "%d" for the position and the count.
    /// With `contours` (the path from a record to its contours) the bar also weighs each contour by its elements.
    void readList(const Element& list, const char* message, const char* caption,
                  const std::function<void(const Element&)>& read, std::span<const Text> contours = {});
    /// Names the object being read, for the progress and for messages.
    void showObject(Text number);
    /// Names a step outside a list, and the object that messages then name.
    void showStep(const char* caption, int position, int count, Text object = {});
    void endStep();
    /// Shows the position within a long list of contours or elements.
    void showDetail(const char* caption, int position, int count);
    /// Advances the bar for a contour of a list that readList weighs.
    void stepContour(const Element& contour);
    /// Lists a problem with the object being read.
    void report(const QString& problem) const;

    /// A line of the import protocol. Lines are kept and written in blocks, since a document may give millions.
    void protocol(Text line);
    void protocol(const char* line) { protocol(Text(line)); }
    void flushProtocol();

private:
    /// Made into a text only when the progress would show it.
    const char* caption_ = "";
    int position_ = 0;
    int count_ = 0;
    Text object_;
    bool numbered_ = false; ///< whether the caption ends in the object's number

    QString shownCaption() const;
    bool weighing_ = false;
    /// The most elements of one contour in the list being weighed.
    int mostElements_ = 0;
    QByteArray protocolLines_;
};

} // namespace kivo::extract
