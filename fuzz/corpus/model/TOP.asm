{"format":"host-model","version":1,"type":"assembly","name":"TOP",
 "features":[{"id":21,"type":1000,"status":0,"visible":true,"hidden":false,"model":"SUB.asm",
              "placement":[[0.8,0,-0.6,0],[0,1,0,0],[0.6,0,0.8,0],[100,50,-20,1]]}],"skeleton":null}
