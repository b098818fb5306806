/* Identifiers shared by the resource script and the program's code: menu
   commands, dialogs, and the controls of each dialog (a dialog's controls
   are numbered after its own id). DID_OK and DID_CANCEL come from the
   platform. Plain #defines only: the resource compiler reads this file. */
#pragma once

/* Menu 1: the action bar and its two pulldowns. */
#define IDM_TYPES 2
#define IDM_RUN 3
#define IDM_DUFFING 10
#define IDM_HENON 20
#define IDM_KAM 30
#define IDM_STOP 40

/* Parameter dialogs. */
#define IDD_DUFFING 100
#define IDD_HENON 200
#define IDD_KAM 300

/* Dialog 100: Duffing oscillator. */
#define IDT_DUFFING_TITLE 101
#define IDT_DUFFING_EQX 102
#define IDT_DUFFING_EQY 103
#define IDT_DUFFING_A 104
#define IDT_DUFFING_B 105
#define IDT_DUFFING_C 106
#define IDT_DUFFING_F 107
#define IDE_DUFFING_A 110
#define IDE_DUFFING_B 120
#define IDE_DUFFING_C 130
#define IDE_DUFFING_F 140

/* Dialog 200: Henon attractor. */
#define IDT_HENON_TITLE 201
#define IDT_HENON_EQX 202
#define IDT_HENON_EQY 203
#define IDT_HENON_A 204
#define IDT_HENON_B 205
#define IDE_HENON_A 210
#define IDE_HENON_B 220

/* Dialog 300: KAM curves. */
#define IDT_KAM_TITLE 301
#define IDT_KAM_EQX 302
#define IDT_KAM_EQY 303
#define IDT_KAM_A 304
#define IDE_KAM_A 310
