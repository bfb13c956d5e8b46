{"format":"host-model","version":1,"type":"assembly","name":"SUB",
 "features":[{"id":7,"type":1000,"status":0,"visible":true,"hidden":false,"model":"BOLT.prt",
              "placement":[[0,1,0,0],[-1,0,0,0],[0,0,1,0],[5,-3,2,1]]}],"skeleton":null}
