#include <stdexcept>
#include <string>

#include "res/DialogResources.h"
#include "res/Resource.h"

namespace quarnet {

const DialogResource* FindDialogResource(int id) {
    for (const DialogResource* res :
         {&kDialog102, &kDialog129, &kDialog130, &kDialog132, &kDialog133}) {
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
