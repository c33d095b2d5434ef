#pragma once

#include <functional>
#include <string>

namespace brimlet {

// The system clipboard as the core sees it: it takes whole texts. The GUI fills it in; tests record the texts.
// Unset, writes go nowhere. A failing write is the implementation's to swallow.
struct Clipboard {
    std::function<void(std::string text)> write_text;
};

inline void write_clipboard_text(const Clipboard& clipboard, std::string text) {
    if (clipboard.write_text) clipboard.write_text(std::move(text));
}

}  // namespace brimlet
