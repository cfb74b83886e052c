/*
 * Turns a UTF-8 literal into its GBK form through Utf8ToGbk and keeps the result on the heap for
 * the rest of the run. A literal with no GBK form is printed to stderr, and the program aborts.
 */
#include "text/GbkLiteral.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "text/TextCodec.h"

namespace quarnet::gbk_literal {

namespace {

[[noreturn]] void NoGbkForm(std::string_view utf8) {
    // %.*s with an explicit length, because a string_view need not end in a null byte.
    std::fprintf(stderr, "quarnet: the literal \"%.*s\" has no GBK form\n",
                 static_cast<int>(utf8.size()), utf8.data());
    std::abort();
}

}  // namespace

const char* Convert(std::string_view utf8) {
    std::optional<std::string> gbk = Utf8ToGbk(utf8);
    if (!gbk) NoGbkForm(utf8);
    // Never freed: Converted holds this pointer in a function-local static for the program's
    // lifetime.
    char* kept = new char[gbk->size() + 1];
    std::memcpy(kept, gbk->c_str(), gbk->size() + 1);
    return kept;
}

}  // namespace quarnet::gbk_literal
