#pragma once
// The receiver of work that a camera's threads hand to the user-interface thread. It lives as long
// as the application, so a post from a camera thread always has somewhere to go; the work runs on
// the interface thread only while its target still exists there (a QPointer made on that thread),
// so a dialog that went away in between is never touched.

#include <QObject>
#include <QPointer>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class CameraThreadRelay final : public QObject {
    Q_OBJECT
public:
    // The relay of the interface thread; first made there, never destroyed.
    static CameraThreadRelay& Instance();

    // From any thread: runs `work` with the target on the interface thread if it still exists then.
    // The target slot is shared, so the camera thread copies no QPointer itself.
    template <class T>
    void Post(const std::shared_ptr<const QPointer<T>>& target, std::function<void(T&)> work) {
        PostWork([target, work = std::move(work)] {
            if (T* object = target->data())
                work(*object);
        });
    }
    std::uint64_t posted() const;

private:
    CameraThreadRelay();
    void PostWork(std::function<void()> work);

    std::atomic<std::uint64_t> posted_{0};
};
