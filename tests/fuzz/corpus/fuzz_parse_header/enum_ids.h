// Plan operand identifiers
#ifndef ENUMIDS_H
#define ENUMIDS_H

enum ID_MSG {
    id_MSG_Null,
    id_MSG_Hit,          // a dromer was hit
    id_MSG_RokLoose,
    id_MSG_Goal
};

enum CollisionObjectID { id_COL_Dromer, id_COL_Rok, id_COL_Wall };
enum Behavior_IDs
{
    id_BEH_Idle, id_BEH_Chase, id_BEH_Guard
};
enum AgendaItemIDs { id_AGD_Wait, id_AGD_Follow };
enum ActionFunctionIDs { id_ACF_Wait, id_ACF_SendMessage, id_ACF_Shoot };
enum DecisionFunctionIDs { id_DCF_Always, id_DCF_HasRok };
enum BehaviorSetParamFnIDs { id_BSP_Speed };
enum InteractorSetParamFnIDs { id_ISP_Range };
enum Pronouns { id_PRN_Self, id_PRN_Target };
enum ID_MOD { id_MOD_Dromer, id_MOD_Rok };
enum StatID { id_STAT_Goals, id_STAT_Shots, id_STAT_Hits };

#endif
