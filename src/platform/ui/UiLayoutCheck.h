#pragma once
#include <string>
#include <vector>

/// Checks the screen as it is laid out now, as a player would see it: no two controls that can
/// be pressed overlap (one inside the other excepted), no text runs out of its box, and no
/// text's letters touch another text or an icon. Only what can be seen counts: elements on
/// shown canvases, not faded out, and not under another element (a dialog's dimmer).
class UiLayoutCheck {
public:
    /// One line per fault, naming the elements by path; empty when the screen is clean.
    static std::vector<std::string> Faults();
};
