#pragma once
#include <string>
#include <vector>

#include <panelkit/core/Events.h>
#include <panelkit/core/Exceptions.h>
#include <panelkit/core/Export.h>

namespace panelkit {

/// An ordered list of strings that tells its owner when it changes. A bad
/// index raises EStringListError.
class PANELKIT_API TStrings : public TObject {
public:
    int Count() const { return static_cast<int>(FList.size()); }
    const std::string& Strings(int i) const;
    void SetStrings(int i, const std::string& s);
    int Add(const std::string& s);
    void Insert(int i, const std::string& s);
    void Delete(int i);
    void Clear();
    int IndexOf(const std::string& s) const;
    void Assign(const TStrings& other);

    TNotifyEvent OnChange;

private:
    void Changed() { OnChange(this); }
    void Check(int i, int limit) const;
    std::vector<std::string> FList;
};

}  // namespace panelkit
