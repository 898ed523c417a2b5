#pragma once
// The two system-wide hot keys (Ctrl+Alt+Shift+F8 snapshot, Ctrl+Alt+Shift+F6 camera window),
// grabbed on the X11 root window. Without an X11 display, or when another client holds a key, that
// key is simply off.

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <cstdint>

class GlobalHotKeys : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    enum Key { Snapshot = 0, CameraWindow = 1 };

    explicit GlobalHotKeys(QObject* parent = nullptr);
    ~GlobalHotKeys() override;

    bool isActive(Key key) const { return keycodes_[key] != 0; }
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    void hotKeyPressed(int key);

private:
    void Release();

    void* connection_ = nullptr; // xcb_connection_t
    std::uint32_t root_ = 0;
    std::uint8_t keycodes_[2] = {0, 0};
};
