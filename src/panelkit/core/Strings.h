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
    ///@{
    /// How many strings there are, and the string at index i.
    int Count() const { return static_cast<int>(FList.size()); }
    const std::string& Strings(int i) const;
    void SetStrings(int i, const std::string& s);
    ///@}
    /// Appends s; returns its index.
    int Add(const std::string& s);
    /// Inserts s before index i (Count appends).
    void Insert(int i, const std::string& s);
    /// Removes the string at index i.
    void Delete(int i);
    /// Removes every string.
    void Clear();
    /// The index of the first string equal to s, -1 for none.
    int IndexOf(const std::string& s) const;
    /// Copies other's strings, raising OnChange once.
    void Assign(const TStrings& other);

    /// Raised after every change.
    TNotifyEvent OnChange;

private:
    void Changed() { OnChange(this); }
    void Check(int i, int limit) const;
    std::vector<std::string> FList;
};

}  // namespace panelkit
