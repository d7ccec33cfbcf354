#pragma once

// The flags of the next reserved progress save.
class XJ_ReservePacket {
public:
    bool showBusy = false;
    bool playData = false;
};
