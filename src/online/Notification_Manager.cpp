#include "online/Notification_Manager.h"
