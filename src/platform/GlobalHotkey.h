#pragma once

#include <QKeyCombination>
#include <QObject>

#include <memory>

// A key combination that reaches the program wherever the focus is on the desktop: on X11 a key
// grabbed on the root window, on Windows a registered hot key.
class GlobalHotkey : public QObject {
    Q_OBJECT
public:
    enum class Grab {
        Taken,
        // Another program holds the combination.
        HeldElsewhere,
        // The keyboard has no key for it, or it is not a key that can be taken this way.
        Unsupported,
    };

    // The hot key of this platform, or nullptr where keys cannot be taken for the whole desktop
    // (Wayland, the offscreen platform of the tests).
    static std::unique_ptr<GlobalHotkey> create();
    ~GlobalHotkey() override = default;

    // Takes `key` for the program, letting go of the combination taken before.
    virtual Grab grab(QKeyCombination key) = 0;

signals:
    void pressed();

protected:
    GlobalHotkey() = default;
};
