#pragma once
// The image documents whose undo history the Undo/Redo pane can show, in order of registration, and
// the one it shows (the active window's). Each document owns its history (document/document_history.h);
// the registry only lists them, hears when a history changes and names the one the pane's operations
// and the Undo and Redo commands work on. A document that goes leaves the list by itself.

#include "document/document_history.h"

#include <QMetaObject>
#include <QString>

#include <functional>
#include <vector>

class ImageDocument;

class HistoryRegistry {
public:
    HistoryRegistry() = default;
    ~HistoryRegistry();
    HistoryRegistry(const HistoryRegistry&) = delete;
    HistoryRegistry& operator=(const HistoryRegistry&) = delete;

    // Appends the document under a name; a second registration of the same document renames it only.
    void RegisterDocument(const QString& name, ImageDocument& document);
    // Forgets the document; the shown document becomes none when it was. Its history stays its own.
    void RemoveDocument(const ImageDocument& document);
    // The history of a registered document; null for any other.
    DocumentHistory* Find(const ImageDocument* document) const;
    // The name a registered document was registered under; empty for any other.
    QString Name(const ImageDocument* document) const;
    std::size_t DocumentCount() const { return entries_.size(); }

    // The document the history pane shows (null: none).
    void ShowDocument(const ImageDocument* document);
    const ImageDocument* ShownDocument() const { return shown_; }
    // The shown document's history, which the pane's buttons and clicks and the Undo and Redo
    // commands work on; null while none is shown.
    DocumentHistory* Shown() const { return Find(shown_); }

    // Runs after every change of any registered document's history and of the list (the pane refills).
    void SetChanged(std::function<void()> changed) { changed_ = std::move(changed); }

private:
    struct Entry {
        ImageDocument* document;
        QString name;
        QMetaObject::Connection historyChanged;
        QMetaObject::Connection gone;
    };
    void forget(const ImageDocument* document);
    void notify() const;

    std::vector<Entry> entries_;
    const ImageDocument* shown_ = nullptr;
    std::function<void()> changed_;
};
