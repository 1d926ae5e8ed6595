<?xml version="1.0" encoding="UTF-8"?>
<tileset firstgid="3" name="ext" tilewidth="16" tileheight="16" spacing="1" margin="2">
 <image source="ext.png" width="64" height="64"/>
 <tile id="2">
  <properties>
   <property name="kind" value="rock"/>
  </properties>
 </tile>
</tileset>
