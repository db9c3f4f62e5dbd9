#pragma once
#include <string>
#include <string_view>

namespace panelkit {

class TComponent;

// Objects and property blocks nest at most this deep in a description.
constexpr int kMaxDescriptionDepth = 64;

// Reads a stored form description (docs/form-format.md) into `root`, an
// existing instance of the description's root class: the root's properties,
// then each nested component, created with the root as owner. Bad input
// raises EReadError naming the line. The whole description is checked
// before anything is changed, so a rejected description leaves the root as
// it was; should a property writer itself fail while the components are
// built, the components created so far are destroyed and the root is left
// part-way (the caller should discard it).
void ReadComponent(std::string_view text, TComponent* root);

// The same from an embedded resource (such as "TFORM1").
void ReadComponentRes(const std::string& resourceName, TComponent* root);

// The class a description's root object is of, as the reader parses it, so
// that a program can create the right root before reading. Bad syntax
// raises EReadError naming the line; the class need not be registered.
std::string ReadRootClass(std::string_view text);

}  // namespace panelkit
