// What PlayerStandIn.dll registers. That displaces the real player, so only tests do it.

#include "common/StandIn.h"
#include "player/Player.h"

namespace {

const kvds::ClassEntry Classes[] = {
    {__uuidof(WindowsMediaPlayer), L"PlayerStandIn", kvds::CreateInstanceOf<kvds::player::CPlayer>},
};

}  // namespace

constinit const kvds::StandIn kvds::ThisStandIn{.classes = Classes};
