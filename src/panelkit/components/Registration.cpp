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
        RegisterClass<TSPanel>("TSPanel");
        RegisterClass<TImages>("TImages");
        RegisterClass<TImButton>("TImButton");
        RegisterClass<TToolPanel>("TToolPanel");
        return true;
    }();
    (void)done;
}

}  // namespace panelkit
