#include "book_hooks.h"

namespace Refbooks::Books {

BookHooks &bookHooks() {
    static BookHooks hooks;
    return hooks;
}

} // namespace Refbooks::Books
