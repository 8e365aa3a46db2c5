#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Mathf.h"
#include "platform/input/InputActions.h"

enum class PointerEventType;

/// What the devices gave one frame, once Input has mapped them: key and button transitions by
/// name, pointer events in window pixels, typed text, pad axes, held axes. Input hands one to a
/// recorder at the end of each update, and takes one from a player instead of the devices' events,
/// so that a recorded run sees exactly the same input again.
struct InputFrame {
    struct Key {
        std::string name;  ///< as GetKey takes it, lower case ("space", "pad a")
        bool down = false;
    };
    struct Pointer {
        PointerEventType type;
        int id = 0;
        Vector2 position{0, 0};
    };
    struct Edit {
        bool isText = false;
        std::string text;
    };
    struct HeldAxis {
        std::string name;
        std::optional<float> value;  ///< empty: let go
    };

    /// Downs in the order they came, then ups.
    std::vector<Key> keys;
    /// Bit b: mouse button b went down / up.
    unsigned char mouseDown = 0, mouseUp = 0;
    /// The mouse's new position when it moved (a mouse was seen then).
    std::optional<Vector2> mousePosition;
    Vector2 scroll{0, 0};
    std::vector<Pointer> pointers;
    std::vector<Edit> edits;
    /// Pad axes that changed: SDL axis number and value in -1..1.
    std::vector<std::pair<int, float>> padAxes;
    /// Axes held by `SetAxis` that changed.
    std::vector<HeldAxis> heldAxes;
    std::optional<InputDevice> device;
    /// The kind of control used last (touch, keyboard and mouse, pad), when it changed.
    std::optional<InputSource> source;
    std::optional<std::pair<int, int>> windowSize;

    bool Empty() const {
        return keys.empty() && !mouseDown && !mouseUp && !mousePosition && scroll.x == 0 && scroll.y == 0 &&
               pointers.empty() && edits.empty() && padAxes.empty() && heldAxes.empty() && !device && !source &&
               !windowSize;
    }
};
