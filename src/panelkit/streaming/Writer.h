#pragma once
#include <string>

#include <panelkit/core/Export.h>
#include <panelkit/core/Published.h>

namespace panelkit {

class TComponent;

/// Writes `root` and the components it owns as a stored form description
/// (docs/form-format.md): controls nested inside their parents, the other
/// components at the root's level. Reading the text back into a new root of
/// the same class gives the same tree and values.
PANELKIT_API std::string WriteComponent(const TComponent* root);

/// One property value as a description writes it (a list or binary data over
/// several lines); not for nested objects.
PANELKIT_API std::string FormatPropertyValue(const TPropInfo& prop, const TPropValue& value);

}  // namespace panelkit
