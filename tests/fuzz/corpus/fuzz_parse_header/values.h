// Counting restarts from each given value, so id_PRN_Ball is 0x11 and id_PRN_Goal drops to 3.
enum Pronouns { id_PRN_Self = 0x10, id_PRN_Ball, id_PRN_Goal = 3 }; // list
#define LIST 1
