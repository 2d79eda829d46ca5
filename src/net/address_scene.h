// The host-address entry of the wheel look: the race host's address as twelve digits, three a
// number, each turned up or down in a row of items with JOIN RACE and EXIT.
#pragma once

#include <cstdint>

#include "frontend/widgets/list_menu.h"
#include "net/host_address.h"

constexpr int kAddressDigits = 3 * kHostAddressNumbers;
constexpr int kAddressJoinItem = kAddressDigits, kAddressExitItem = kAddressDigits + 1;

struct CAddressScene {
    int32_t choice;
    uint32_t digitColour;
    int32_t fontGroup;
    int32_t digits[kAddressDigits];  // hundreds, tens, units of each number
    CListMenu menu{false};
};

extern CAddressScene g_addressScene;

void AddressSceneInit();
void AddressSceneUpdate();
void AddressSceneExit();
void AddressSceneDraw();

// The largest value of a digit, by the hundreds and tens of its number, so that each number
// stays within 0..255.
int32_t AddressDigitMax(const int32_t* digits, int index);
