#pragma once

#include <QtGlobal>

#include <functional>

// For a text read from a picture: whether the picture draws, at the text's character `at` (an
// index into the text as it was handed to the lookup), the character `drawn` rather than the
// one the recogniser read there. The lookup asks it only of the few characters that decide
// whether a question is the one photographed; an empty check (typed or pasted text, or a
// picture whose characters cannot be located) answers nothing.
using GlyphCheck = std::function<bool(qsizetype at, char16_t drawn)>;
