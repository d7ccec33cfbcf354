/*
 * Keeps a growable list of plain records that other code can reach and edit directly, with private
 * helpers to append a default record or drop one by position.
 */
#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace drift {
class GameObject;
}

// A scene component holding an editable list of sample records (editor data).
class CustomList : public drift::Component {
public:
    struct MyClass {
        drift::GameObject* AnGO = nullptr;
        int AnInt = 0;
        float AnFloat = 0;
        drift::Vector3 AnVector3;
        std::vector<int> AnIntArray;
    };

    CustomList() { MyList.reserve(1); }
    std::vector<MyClass> MyList;

private:
    void AddNew() { MyList.push_back(MyClass{}); }
    // An index outside the list, negative ones included, changes nothing; after a removal the
    // later records move down one place.
    void Remove(int index) {
        if (index >= 0 && index < static_cast<int>(MyList.size())) MyList.erase(MyList.begin() + index);
    }
};

