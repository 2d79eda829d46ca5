// The CPU drivers' compiled-in tables against the courses they drive.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include "race/course/course_collision.h"
#include "race/course/course_cpu_tables.h"
#include "race/course/course_description.h"

namespace {

// Checks the tables that steer the CPU drivers: a row for each course, brake lists for pairs of
// machine and course, and the driver names. BoostStraight walks a course's route and collects the
// sections just after its boost sections, and the brake list test uses that set to see that no
// list brakes there. The tables are global and only read, so the tests do not depend on their
// order.
constexpr float kBoostStraightUnits = 3000;

// Sections within the first 3000 units after a boost section.
std::set<int32_t> BoostStraight(int course) {
    const CourseCollisionRow& row = g_courseCollision[course];
    const uint32_t n = row.routePointCount;
    std::set<int32_t> sections;
    const CourseCpuRow& cpu = g_courseCpuRows[course];
    for (int32_t boost : {cpu.boostSection, cpu.secondBoostSection}) {
        if (boost == kNoCpuSection) continue;
        float travelled = 0;
        // The distance is tested before a section is added, so the boost section itself is always
        // in, and the index wraps past the last route point. With points 1000 apart, the set gets
        // the boost section and the two after it.
        for (uint32_t i = boost; travelled < kBoostStraightUnits; i = (i + 1) % n) {
            sections.insert(static_cast<int32_t>(i));
            const RoutePoint& a = row.routePoints[i];
            const RoutePoint& b = row.routePoints[(i + 1) % n];
            travelled += std::hypot(b.x - a.x, b.z - a.z);
        }
    }
    return sections;
}

TEST(CpuTables, TheGeneratedRowsAreTheDescriptionsOnesAndTheirBoostsArePinned) {
    for (int slot = 0; slot < kCourseCount; ++slot) {
        SCOPED_TRACE(slot);
        const CourseCpuRow& row = g_courseCpuRows[slot];
        // The byte comparison also covers fields that have no check of their own below.
        EXPECT_EQ(std::memcmp(&row, &GetCourseCpuRow(slot), sizeof row), 0);
        EXPECT_GT(row.courseFactor, 0.5f);
        EXPECT_LE(row.courseFactor, 1.0f);
        for (int32_t lookAhead : row.lookAhead) {
            EXPECT_GE(lookAhead, 2);
            EXPECT_LE(lookAhead, 4);
        }
        // Later slots skip the description check but have passed the ones above.
        if (slot >= kGeneratedCourseCount) continue;
        // A boost section starts at a piece the description pins to that route index.
        const CourseDescription& d = GetCourseDescription(slot);
        for (int32_t boost : {row.boostSection, row.secondBoostSection}) {
            if (boost == kNoCpuSection) continue;
            bool pinned = false;
            for (uint32_t p = 0; p < d.pieceCount; ++p)
                pinned |= d.pieces[p].routeIndex == static_cast<uint32_t>(boost);
            EXPECT_TRUE(pinned) << "boost section " << boost;
        }
    }
    EXPECT_EQ(g_courseCpuRows[5].highSpeedBrakeSections[0], 25);
    EXPECT_EQ(g_courseCpuRows[5].highSpeedBrakeSections[7], 32);
    EXPECT_EQ(g_courseCpuRows[2].laneOffsetBase, 20.0f);
}

TEST(CpuTables, BrakeListsEndNegativeStayOnTheRouteAndSpareBoostStraights) {
    int lists = 0;
    for (int m = 0; m < kMachineTypeCount; ++m) {
        for (int c = 0; c < kCourseCount; ++c) {
            const int32_t* list = g_cpuBrakeLists[m][c];
            if (!list) continue;
            ++lists;
            SCOPED_TRACE(testing::Message() << "machine " << m << " course " << c);
            const std::set<int32_t> straight = BoostStraight(c);
            int k = 0;
            // A negative entry ends the list; the bound on k stops a list without one, and the
            // check after the loop then fails.
            for (; list[k] >= 0 && k <= 1024; ++k) {
                EXPECT_LT(static_cast<uint32_t>(list[k]), g_courseCollision[c].routePointCount);
                EXPECT_EQ(straight.count(list[k]), 0u) << "brakes at " << list[k];
                // Strictly rising, so no section is listed twice.
                if (k > 0) {
                    EXPECT_GT(list[k], list[k - 1]);
                }
            }
            EXPECT_LT(list[k], 0);
            EXPECT_GE(k, 1);
        }
    }
    // With no lists at all, the loops above would pass without checking anything.
    EXPECT_GT(lists, 0);
    // This compares pointers: machines from 11 on share machine 0's list for a course, or both
    // have none.
    for (int c = 0; c < kCourseCount; ++c)
        for (int m = 11; m < kMachineTypeCount; ++m)
            EXPECT_EQ(g_cpuBrakeLists[m][c], g_cpuBrakeLists[0][c]) << m << ", " << c;
    for (int m = 0; m < kMachineTypeCount; ++m)
        EXPECT_EQ(g_cpuBrakeLists[m][11], g_cpuBrakeLists[m][0]) << m;
    // The tight city course needs brakes for the first machine's grid.
    EXPECT_NE(g_cpuBrakeLists[0][2], nullptr);
}

TEST(CpuTables, DriverNamesArePrintableAsciiOfAtMostElevenCharacters) {
    std::set<std::string> names;
    for (const char* name : g_cpuDriverNames) {
        ASSERT_NE(name, nullptr);
        const size_t length = std::strlen(name);
        EXPECT_GE(length, 1u);
        EXPECT_LE(length, static_cast<size_t>(kCpuDriverNameLength)) << name;
        for (size_t i = 0; i < length; ++i) EXPECT_TRUE(name[i] >= 0x20 && name[i] < 0x7F) << name;
        names.insert(name);
    }
    // A name used twice enters the set once and leaves it short of the count.
    EXPECT_EQ(names.size(), static_cast<size_t>(kCpuDriverNameCount));
}

}  // namespace
