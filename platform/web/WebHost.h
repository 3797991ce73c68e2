#pragma once
#include "HostBridge.h"

// The host in a browser: the host methods of the desktop host, carried out with the page's means.
// Screen names go to the console, there are no ads and no promotion, and a share hands the saved
// picture to the Web Share API where the browser has one, else downloads it as "Image_Save.png".
class WebHost : public HostBridge {
public:
    Method findMethod(const std::string& hostClass, const std::string& name) override;
};
