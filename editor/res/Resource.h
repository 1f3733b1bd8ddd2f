// Resource ids of the editor (ZKRSet.rc): its icon, the collector's picture
// for the about box, and the key picker's images of a node, the selected
// node and its ancestors.
#pragma once

#define ZKR_IDI_EDITOR 101
#define ZKR_IDI_COLLECTOR 102
#define ZKR_IDI_REG_DOT 103
#define ZKR_IDI_REG_ARROW 104
#define ZKR_IDI_REG_TRAIL 105
