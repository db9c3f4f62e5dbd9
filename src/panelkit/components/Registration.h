#pragma once

namespace panelkit {

// Makes the four components known to the description reader. It runs by
// itself when the library is loaded (the library's link options keep its
// unit in every program); calling it again does nothing.
void RegisterComponentClasses();

}  // namespace panelkit
