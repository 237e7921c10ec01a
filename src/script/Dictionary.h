#pragma once

#include <list>
#include <string>
#include <unordered_map>

#include "script/OwnedObject.h"

namespace kalmio::script {

// CreateObject("Scripting.Dictionary"): items under unique keys, kept in the order they
// were added. Keys are compared by value (1 and 1.0 are one key, "1" another), strings
// without regard to case under CompareMode 1, objects by identity. Reading a missing key
// adds it, as Item does there.
class Dictionary final : public OwnedObject {
public:
    int findMember(std::string_view name) const override;
    Variant invoke(int dispatchId, InvokeKind kind, std::span<Variant* const> args) override;
    std::u16string typeName() const override { return u"Dictionary"; }
    bool enumerate(std::vector<Variant>& items) override;  // the keys
    void dropContents(std::vector<Variant>& into) override;

private:
    struct Entry {
        Variant key, item;
    };
    using Entries = std::list<Entry>;

    std::string lookupKey(const Variant& key) const;
    Entries::iterator find(const Variant& key);
    Entries::iterator add(const Variant& key, const Variant& item);
    Variant array(bool keys) const;
    void track(size_t count) { share_.set(count * (sizeof(Entry) + 96)); }  // with the list and index nodes

    Entries entries_;
    std::unordered_map<std::string, Entries::iterator> index_;
    int compareMode_ = 0;
    BudgetShare share_;
};

}  // namespace kalmio::script
