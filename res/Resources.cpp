#include <stdexcept>
#include <string>

#include "res/Dialog102.h"
#include "res/Dialog129.h"
#include "res/Dialog130.h"
#include "res/Dialog132.h"
#include "res/Dialog133.h"
#include "res/Resource.h"

namespace quarnet {
namespace {

// Every dialog resource, each defined in its own header; the rest of the
// program names them by number.
constexpr const DialogResource* kDialogs[] = {&kDialog102, &kDialog129, &kDialog130, &kDialog132,
                                              &kDialog133};

}  // namespace

const DialogResource* FindDialogResource(int id) {
    for (const DialogResource* res : kDialogs) {
        if (res->id == id) return res;
    }
    return nullptr;
}

const DialogResource& DialogResourceOf(int id) {
    const DialogResource* resource = FindDialogResource(id);
    if (resource == nullptr) throw std::out_of_range("no dialog resource " + std::to_string(id));
    return *resource;
}

}  // namespace quarnet
