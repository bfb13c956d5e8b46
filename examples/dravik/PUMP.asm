{
 "format": "host-model",
 "version": 1,
 "type": "assembly",
 "name": "PUMP",
 "features": [
  {
   "id": 10,
   "type": 1000,
   "status": 0,
   "visible": true,
   "model": "BODY.prt",
   "placement": [
    [
     1,
     0,
     0,
     0
    ],
    [
     0,
     1,
     0,
     0
    ],
    [
     0,
     0,
     1,
     0
    ],
    [
     80,
     0,
     0,
     1
    ]
   ]
  },
  {
   "id": 11,
   "type": 1000,
   "status": 0,
   "visible": true,
   "model": "SHAFT.prt",
   "placement": [
    [
     1,
     0,
     0,
     0
    ],
    [
     0,
     1,
     0,
     0
    ],
    [
     0,
     0,
     1,
     0
    ],
    [
     20,
     0,
     0,
     1
    ]
   ]
  },
  {
   "id": 12,
   "type": 1000,
   "status": 0,
   "visible": true,
   "model": "GEAR.prt",
   "placement": [
    [
     1,
     0,
     0,
     0
    ],
    [
     0,
     1,
     0,
     0
    ],
    [
     0,
     0,
     1,
     0
    ],
    [
     40,
     0,
     0,
     1
    ]
   ]
  },
  {
   "id": 13,
   "type": 1000,
   "status": 0,
   "visible": true,
   "model": "BOLT.prt",
   "placement": [
    [
     1,
     0,
     0,
     0
    ],
    [
     0,
     1,
     0,
     0
    ],
    [
     0,
     0,
     1,
     0
    ],
    [
     60,
     0,
     0,
     1
    ]
   ]
  },
  {
   "id": 14,
   "type": 1000,
   "status": 0,
   "visible": true,
   "model": "NUT.prt",
   "placement": [
    [
     1,
     0,
     0,
     0
    ],
    [
     0,
     1,
     0,
     0
    ],
    [
     0,
     0,
     1,
     0
    ],
    [
     0,
     0,
     0,
     1
    ]
   ]
  }
 ],
 "skeleton": null
}
