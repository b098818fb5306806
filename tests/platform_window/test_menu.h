/* The ids of the window tests' menu 1 (test_menu.rc): an action bar of two
   pulldowns, the first with three items and the second with one, shaped
   like a small program's main menu. */
#pragma once

#define TM_TYPES 2
#define TM_RUN 3
#define TM_DUFFING 10
#define TM_HENON 20
#define TM_KAM 30
#define TM_STOP 40
