// In-memory dialog templates: what the resource compiler would have made of a
// dialog's layout table, for DialogBoxIndirectParamW.
#pragma once

#include <vector>

#include "platform/Layout.h"
#include "platform/win32/Win32.h"

namespace quarnet {

// The template of `resource` in the extended format (DLGTEMPLATEEX): the
// resource's caption, size, font and style words, centred on its owner as the
// dialog framework places a dialog, and one item per control in CreationOrder
// (the tab order, each field's label just before its field) with the
// control's own style word. Texts are converted from GBK to UTF-16.
class DialogTemplate {
  public:
    explicit DialogTemplate(const DialogResource& resource);

    const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

  private:
    std::vector<WORD> words_;
};

}  // namespace quarnet
