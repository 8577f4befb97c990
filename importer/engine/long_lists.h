#pragma once

#include "importer/engine/element.h"

#include <QByteArray>

#include <atomic>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace kivo {
class XmlMemory;
}

namespace kivo::extract {

/// A list of records of a large extract whose tree is built a batch of records at a time: the tree of all the
/// attributes of an older plan's points takes more than twice its text.
class LongList {
public:
    struct Piece {
        char* text;
        std::size_t size;
    };

    int records = 0;
    /// Whole records, in their order.
    std::vector<Piece> batches;
    /// The batches already parsed in place, whose text is no longer the file's.
    mutable std::vector<bool> inPlace;
    /// The spatial elements of each contour of the records, by the path that leads to the contours: the progress
    /// weighs them before every walk.
    mutable std::map<const Text*, std::vector<int>> contourElements;
};

/// The tree of one batch of records, which lives while an element of it is walked.
class Batch : public std::enable_shared_from_this<Batch> {
public:
    Batch(const LongList& list, std::size_t index, Parse parse);
    Element first() const;
    /// The first record of the batch after this one, or null after the last.
    Element following() const;

private:
    const LongList& list_;
    std::size_t index_;
    Parse parse_;
    pugi::xml_document document_;
};

/// A large plan of territory, held once as UTF-8, whose long lists (of parcels, boundaries, zones and realty objects
/// of an older quarter, of the records of a newer one) are parsed a batch at a time when walked; the rest of it is a
/// tree of its own. The judge reads the file on a thread of its own meanwhile.
class ListedExtract {
public:
    /// Null for a file that is read as a whole document: a small one, an extract of one object, one whose records are
    /// not most of it, or one whose head or bytes the judge will refuse. A file in another encoding than UTF-8 is held
    /// as its UTF-8 alone.
    static std::unique_ptr<ListedExtract> load(const QString& path);
    /// Raised by awaitVerdict when the judge read the file in another encoding than its head declared: it is read
    /// anew, as a whole document.
    struct ReadWhole {};
    /// Waits for the judge, and raises its refusal. Before it, nothing that the walk does may stay.
    void awaitVerdict();
    /// Leaves the judge unheard, when the user cancels.
    void stopJudge();
    ~ListedExtract();
    ListedExtract(const ListedExtract&) = delete;
    ListedExtract& operator=(const ListedExtract&) = delete;

    Element root() const;
    const LongList* find(const char* name) const;

    /// While one lives, the elements of this extract on this thread find its long lists.
    class Reading {
    public:
        explicit Reading(const ListedExtract& extract);
        ~Reading();
        Reading(const Reading&) = delete;
        Reading& operator=(const Reading&) = delete;

    private:
        const ListedExtract* outer_;
    };

private:
    ListedExtract() = default;
    /// On a thread of its own: the verdict of the judge, or its refusal.
    void startJudge(const QString& path);
    void judge(const QString& path);

    std::unique_ptr<XmlMemory> memory_; // the file's text in UTF-8
    QByteArray bytes_;                  // the same, for the judge, where it is the file's own; else it reads the file
    QString decodedFrom_;               // the encoding that the head declares, which the text was decoded from
    std::thread judge_;
    std::atomic<bool> stop_ = false;
    QString encoding_;
    QString refusal_;
    std::vector<char> rest_;
    pugi::xml_document tree_; // of the rest
    /// By where the list's name lies in the text.
    std::map<const char*, LongList> lists_;
};

} // namespace kivo::extract
