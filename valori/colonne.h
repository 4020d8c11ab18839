// The columns of the workshop's two records, each defined once as its header line: the job log
// and the recorder write it, ovi27-log and the simulated unit's recording reader cut it at its
// commas to check a file's first line and name its fields. Plain text, no include.
#pragma once

// The job log's header line, the columns in their order.
#define GIORNALE_INTESTAZIONE \
    "time,edition,port,unit,action,setting,address,old,new,old_value,new_value,outcome\n"

// The header line of a recording (its line end not included), the columns in their order.
#define REGISTRAZIONE_COLONNE                                                                      \
    "time_ms,b0,b1,b2,b3,b4,b5,b6,rpm,changeover_rpm,lambda_v,tps_v,actuator,default,lambda_band," \
    "tps_condition,retries"
