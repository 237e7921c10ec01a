/*
 * Stores entries in a list, which keeps the order of adding, and finds them through a hash index
 * from an encoded key to a list iterator. The two must change together: an entry missing from the
 * index cannot be found, and an index entry left behind would point at a destroyed node. List
 * iterators stay valid while other entries come and go, so the index needs no rebuilding. Script
 * calls arrive in invoke with an id from findMember.
 */
#include "script/Dictionary.h"

#include <array>
#include <cstring>

#include "script/Utf16.h"

namespace kalmio::script {

namespace {

// The values are the dispatch ids and also the positions in kMembers, so both lists must keep the
// same order.
enum Member { Item, Add, Exists, Remove, RemoveAll, Keys, Items, Count, CompareMode, Key };
constexpr std::array<const char*, 10> kMembers = {"item", "add", "exists", "remove", "removeall",
                                                  "keys", "items", "count", "comparemode", "key"};

constexpr int kElementNotFound = 32811;
constexpr int kKeyExists = 457;

void expectArgs(std::span<Variant* const> args, size_t count)
{
    if (args.size() != count)
        raiseError(error::WrongArgumentCount);
}

}  // namespace

int Dictionary::findMember(std::string_view name) const
{
    if (name.empty())
        return Item;
    for (size_t i = 0; i < kMembers.size(); ++i)
        if (sameName(name, kMembers[i]))
            return static_cast<int>(i);
    return -1;
}

// The first letter keeps kinds of key apart: the string "1" becomes "s1", while the number 1
// becomes "d" and the bytes of its double.
std::string Dictionary::lookupKey(const Variant& key) const
{
    switch (key.type()) {
    case VarType::Empty: return "e";
    case VarType::Null: return "n";
    case VarType::String: {
        if (compareMode_ == 0)
            return "s" + utf16ToUtf8(key.stringValue());
        std::u16string folded = key.stringValue();
        for (char16_t& c : folded)
            c = lowerChar(c);
        return "s" + utf16ToUtf8(folded);
    }
    case VarType::Object: {
        // The address is the key, so two objects with equal contents are still two keys.
        const void* object = key.objectPointer();
        std::string bytes(sizeof object, '\0');
        std::memcpy(bytes.data(), &object, sizeof object);
        return "o" + bytes;
    }
    case VarType::Array: raiseError(error::TypeMismatch);
    default: {
        double value = key.toDouble();
        // The bytes are compared, not the numbers, and -0 has a different sign bit from 0.
        if (value == 0)
            value = 0;  // -0 is 0
        std::string bytes(sizeof value, '\0');
        std::memcpy(bytes.data(), &value, sizeof value);
        return "d" + bytes;
    }
    }
}

Dictionary::Entries::iterator Dictionary::find(const Variant& key)
{
    auto found = index_.find(lookupKey(key));
    return found == index_.end() ? entries_.end() : found->second;
}

Dictionary::Entries::iterator Dictionary::add(const Variant& key, const Variant& item)
{
    // The key is encoded and checked first, so an array key or a duplicate raises before anything
    // changes.
    std::string lookup = lookupKey(key);
    if (index_.count(lookup))
        raiseError(kKeyExists, u"This key is already associated with an element of this collection");
    track(entries_.size() + 1);
    Entry entry;
    store(entry.key, key);
    store(entry.item, item);
    entries_.push_back(std::move(entry));
    auto added = std::prev(entries_.end());
    // The index entry comes last because it needs the iterator of the stored node.
    index_.emplace(std::move(lookup), added);
    return added;
}

Variant Dictionary::array(bool keys) const
{
    // The array is given its last index, not its length: 3 entries pass 2, and an empty dictionary
    // passes -1.
    auto result = std::make_shared<ScriptArray>(std::vector<int32_t>{static_cast<int32_t>(entries_.size()) - 1});
    size_t i = 0;
    for (const Entry& entry : entries_)
        store(result->items[i++], keys ? entry.key : entry.item);
    return Variant::array(std::move(result));
}

Variant Dictionary::invoke(int dispatchId, InvokeKind kind, std::span<Variant* const> args)
{
    if (kind == InvokeKind::Put) {
        switch (dispatchId) {
        case Item: {
            expectArgs(args, 2);
            // Assigning to an existing key replaces the item in place and keeps its position; a
            // new key goes to the end.
            auto entry = find(*args[0]);
            if (entry == entries_.end())
                add(*args[0], *args[1]);
            else
                store(entry->item, *args[1]);
            return {};
        }
        case Key: {
            expectArgs(args, 2);
            auto entry = find(*args[0]);
            if (entry == entries_.end())
                raiseError(kElementNotFound, u"Element not found");
            // The new key is checked while the old one is still indexed, so a refused rename
            // changes nothing, and renaming a key to itself raises 457 as well.
            std::string renamed = lookupKey(*args[1]);
            if (index_.count(renamed))
                raiseError(kKeyExists, u"This key is already associated with an element of this collection");
            // The old lookup is computed from the stored key, so it must be erased before that key
            // is overwritten. The entry keeps its place in the list.
            index_.erase(lookupKey(entry->key));
            store(entry->key, *args[1]);
            index_.emplace(std::move(renamed), entry);
            return {};
        }
        case CompareMode: {
            expectArgs(args, 1);
            const int32_t mode = args[0]->toLong();
            // Index keys are encoded under the current mode, so a change with entries present
            // would leave strings that lookups no longer match.
            if (!entries_.empty() || mode < 0)
                raiseError(error::InvalidProcedureCall);
            compareMode_ = mode;
            return {};
        }
        default: raiseError(error::WrongArgumentCount);
        }
    }
    switch (dispatchId) {
    case Item: {
        expectArgs(args, 1);
        auto entry = find(*args[0]);
        // The new entry holds Empty and raises Count; Exists tests for a key without adding it.
        if (entry == entries_.end())
            entry = add(*args[0], Variant());
        return entry->item;
    }
    case Add: expectArgs(args, 2); add(*args[0], *args[1]); return {};
    case Exists: expectArgs(args, 1); return Variant::boolean(find(*args[0]) != entries_.end());
    case Remove: {
        expectArgs(args, 1);
        // This searches the index directly, because both the list node and the index entry are
        // erased. The node goes first, while `found` still leads to it.
        auto found = index_.find(lookupKey(*args[0]));
        if (found == index_.end())
            raiseError(kElementNotFound, u"Element not found");
        entries_.erase(found->second);
        index_.erase(found);
        track(entries_.size());
        return {};
    }
    case RemoveAll: {
        expectArgs(args, 0);
        entries_.clear();
        index_.clear();
        track(0);
        return {};
    }
    case Keys: expectArgs(args, 0); return array(true);
    case Items: expectArgs(args, 0); return array(false);
    case Count: expectArgs(args, 0); return Variant::longValue(static_cast<int32_t>(entries_.size()));
    case CompareMode: expectArgs(args, 0); return Variant::longValue(compareMode_);
    default: raiseError(error::WrongArgumentCount);
    }
}

bool Dictionary::enumerate(std::vector<Variant>& items)
{
    // The caller receives copies of the keys in the order of adding.
    for (const Entry& entry : entries_)
        items.push_back(entry.key);
    return true;
}

void Dictionary::dropContents(std::vector<Variant>& into)
{
    // Values are moved out rather than destroyed here, which leaves their release to the caller.
    for (Entry& entry : entries_) {
        into.push_back(std::move(entry.key));
        into.push_back(std::move(entry.item));
    }
    entries_.clear();
    index_.clear();
}

}  // namespace kalmio::script
