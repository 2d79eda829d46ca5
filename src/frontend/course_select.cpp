/*
 * Lists courses 2 to 10 once each, in carousel order.
 */
#include "frontend/course_select.h"

const int32_t g_courseList[kCourseListCount] = {4, 9, 10, 8, 2, 7, 6, 5, 3};
