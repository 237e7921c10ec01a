#pragma once

#include <memory>
#include <unordered_set>
#include <vector>

#include "script/Dispatch.h"
#include "script/Variant.h"

namespace kalmio::script {

// An object the engine makes for the script (a class instance, a dictionary). Its last
// reference going away does not free it on the spot: it is handed to its keeper, which
// runs its Class_Terminate and frees it between statements, one at a time, so that a
// long chain of objects is freed without recursion and no script code runs in the
// middle of a C++ operation. When the engine closes, the keeper empties every live
// object first, so that objects referring to each other are freed too.
class OwnedObject : public DispatchObject, public std::enable_shared_from_this<OwnedObject> {
public:
    // Moves every value the object holds into `into`.
    virtual void dropContents(std::vector<Variant>& into) = 0;
};

struct ObjectKeeper {
    std::vector<OwnedObject*> released;   // no reference left; waiting to be freed
    std::unordered_set<OwnedObject*> live;
    bool closing = false;

    struct Release {
        std::weak_ptr<ObjectKeeper> keeper;
        void operator()(OwnedObject* object) const
        {
            const std::shared_ptr<ObjectKeeper> k = keeper.lock();
            if (k && !k->closing) {
                k->released.push_back(object);
                return;
            }
            if (k)
                k->live.erase(object);
            delete object;
        }
    };

    // Takes ownership of a new object.
    template <class T>
    static std::shared_ptr<T> adopt(const std::shared_ptr<ObjectKeeper>& keeper, T* object)
    {
        keeper->live.insert(object);
        return std::shared_ptr<T>(object, Release{keeper});
    }

    void free(OwnedObject* object)
    {
        live.erase(object);
        delete object;
    }
};

}  // namespace kalmio::script
