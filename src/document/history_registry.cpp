/*
 * Keeps a list of documents by address, each with a name and two signal connections, and passes
 * their history changes on to one changed callback. Registering connects, and forget() undoes that
 * for a removed or destroyed document alike, clearing shown_ if it pointed there. Histories are
 * looked up through Find each time, not stored.
 */
#include "document/history_registry.h"

#include "document/image_document.h"

#include <algorithm>

// The connected lambdas capture this, and a document may outlive the registry, so they must be cut
// here.
HistoryRegistry::~HistoryRegistry() {
    for (const Entry& entry : entries_) {
        QObject::disconnect(entry.historyChanged);
        QObject::disconnect(entry.gone);
    }
}

void HistoryRegistry::RegisterDocument(const QString& name, ImageDocument& document) {
    const auto it = std::find_if(entries_.begin(), entries_.end(),
                                 [&document](const Entry& entry) { return entry.document == &document; });
    if (it != entries_.end()) {
        it->name = name;
        return;
    }
    Entry entry{&document, name, {}, {}};
    entry.historyChanged = QObject::connect(&document, &ImageDocument::historyChanged, [this] { notify(); });
    // A document that goes without being removed (a window closed by its owner) leaves the list.
    entry.gone = QObject::connect(&document, &QObject::destroyed, [this, key = &document](QObject*) {
        forget(key);
        notify();
    });
    entries_.push_back(std::move(entry));
}

void HistoryRegistry::RemoveDocument(const ImageDocument& document) {
    if (!Find(&document))
        return;
    forget(&document);
    notify();
}

void HistoryRegistry::forget(const ImageDocument* document) {
    const auto it = std::find_if(entries_.begin(), entries_.end(),
                                 [document](const Entry& entry) { return entry.document == document; });
    if (it == entries_.end())
        return;
    QObject::disconnect(it->historyChanged);
    QObject::disconnect(it->gone);
    entries_.erase(it);
    if (shown_ == document)
        shown_ = nullptr;
}

// Compares addresses and follows only a listed entry's pointer, so null or an unregistered address
// simply gives null.
DocumentHistory* HistoryRegistry::Find(const ImageDocument* document) const {
    for (const Entry& entry : entries_)
        if (entry.document == document)
            return &entry.document->History();
    return nullptr;
}

QString HistoryRegistry::Name(const ImageDocument* document) const {
    for (const Entry& entry : entries_)
        if (entry.document == document)
            return entry.name;
    return {};
}

void HistoryRegistry::ShowDocument(const ImageDocument* document) {
    // An unregistered document counts as none, so shown_ always names a listed one or is null.
    shown_ = Find(document) ? document : nullptr;
    notify();
}

void HistoryRegistry::notify() const {
    if (changed_)
        changed_();
}
