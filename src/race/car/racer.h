// One racer record (stand-in).
#pragma once

class CRacer {};
