#include <panelkit/components/Registration.h>

#include <panelkit/components/ImButton.h>
#include <panelkit/components/Images.h>
#include <panelkit/components/SPanel.h>
#include <panelkit/components/ToolPanel.h>
#include <panelkit/streaming/ClassRegistry.h>

namespace panelkit {

// The one list of what this library adds to the reader's classes.
void RegisterComponentClasses() {
    static const bool done = [] {
        RegisterClass<TSPanel>();
        RegisterClass<TImages>();
        RegisterClass<TImButton>();
        RegisterClass<TToolPanel>();
        return true;
    }();
    (void)done;
}

}  // namespace panelkit
